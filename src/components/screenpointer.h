#pragma once

// The screen's mouse pointer: one value, not a stack of override cursors.
namespace ScreenPointer {

constexpr int Default = 0;
constexpr int Hourglass = 11;

void set(int pointer);
int value();

} // namespace ScreenPointer
