#pragma once

// The screen's mouse pointer: one value, not a stack of override cursors.
class MousePointer
{
public:
    static constexpr int Default = 0;
    static constexpr int Hourglass = 11;

    virtual ~MousePointer() = default;
    virtual void set(int pointer) = 0;
    virtual int value() const = 0;
};
