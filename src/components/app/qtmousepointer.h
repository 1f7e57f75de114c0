#pragma once

#include "components/app/mousepointer.h"

// The application's override cursor, kept at one level: the hourglass or none.
class QtMousePointer : public MousePointer
{
public:
    void set(int pointer) override;
    int value() const override;
};
