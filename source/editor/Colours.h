#pragma once

#include <juce_graphics/juce_graphics.h>

// The editor's palette, shared by every page and control.
namespace vx::ui::colours
{
inline const juce::Colour white { 0xffffffffu };
inline const juce::Colour black { 0xff000000u };
inline const juce::Colour ink { 0xff222222u };
inline const juce::Colour legend { 0xffbbbbbbu };
inline const juce::Colour dim { 0xff5a5a5au };
} // namespace vx::ui::colours
