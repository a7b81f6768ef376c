/*
 * Builds a processor and a patch page of window size that is visible and already polled once, with
 * a repaint counter installed afterwards so setup repaints are not counted. The tests drive the
 * page with synthetic mouse events at points computed from slot numbers. Further helpers read and
 * set parameters in plain units, find buttons by their text, and undo until UNDO is disabled.
 * Member order matters: the view needs the processor, and the counter refers to repaints.
 */
#pragma once

#include "editor/PatchView.h"
#include "processor/VX1Processor.h"
#include "support/MouseEvents.h"

#include <gtest/gtest.h>

#include <cmath>

// A processor with a visible, polled patch page of the window's size, driven by synthetic mouse events.
class PatchViewFixture : public ::testing::Test
{
public:
    // Counts whole-page repaints; a component only reports repaints to its cached image. Areas that
    // the buttons repaint for themselves are not the page's.
    struct RepaintCounter : juce::CachedComponentImage
    {
        // Holds a reference to the fixture's counter, so that counter must outlive it.
        explicit RepaintCounter (int& countToRaise) : count (countToRaise) {}
        void paint (juce::Graphics&) override {}
        // Counts whole-page invalidations only. Partial invalidations are accepted but not
        // counted.
        bool invalidateAll() override { ++count; return true; }
        bool invalidate (const juce::Rectangle<int>&) override { return true; }
        void releaseResources() override {}
        int& count;
    };

    // Records what the host hears from one parameter.
    struct HostRecord : juce::AudioProcessorParameter::Listener
    {
        void parameterValueChanged (int, float) override { ++valueChanges; }
        void parameterGestureChanged (int, bool starting) override { (starting ? gestureBegins : gestureEnds) += 1; }
        int valueChanges = 0;
        int gestureBegins = 0;
        int gestureEnds = 0;
    };

    // The poll runs before the counter is installed, so the first state load does not count as a
    // repaint.
    PatchViewFixture()
    {
        view.setBounds (0, 0, 760, 420);
        view.setVisible (true);
        view.timerCallback();
        // The component takes ownership of the counter.
        view.setCachedComponentImage (new RepaintCounter (repaints));
        repaints = 0;
    }

    // Deletes the counter while the view is still alive, before the view's own teardown.
    ~PatchViewFixture() override { view.setCachedComponentImage (nullptr); }

    // The id must name an existing parameter, because the result is dereferenced.
    juce::RangedAudioParameter& parameter (const char* id) { return *processor.parameters.getParameter (id); }

    // Gives the value in plain units, e.g. Comp 29 rather than its 0–1 form.
    float valueOf (const char* id)
    {
        auto& p = parameter (id);
        return p.convertFrom0to1 (p.getValue());
    }

    void setValue (const char* id, float value)
    {
        auto& p = parameter (id);
        p.setValueNotifyingHost (p.convertTo0to1 (value));
    }

    juce::MouseEvent event (juce::Point<float> position, int clicks = 1) { return makeMouseEvent (view, position, clicks); }

    void press (juce::Point<float> at) { view.mouseDown (event (at)); }
    void dragTo (juce::Point<float> at) { view.mouseDrag (event (at)); }
    void release (juce::Point<float> at) { view.mouseUp (event (at)); }
    void doubleClick (juce::Point<float> at) { view.mouseDoubleClick (event (at, 2)); }

    // One press, one drag step straight to the target, then the release, with no points in
    // between.
    void drag (juce::Point<float> from, juce::Point<float> to)
    {
        press (from);
        dragTo (to);
        release (to);
    }

    // Searches only the view's direct children, matching the visible text exactly. Throws if none
    // matches.
    juce::Button& button (const juce::String& text)
    {
        for (auto* child : view.getChildren())
            if (auto* key = dynamic_cast<juce::Button*> (child); key != nullptr && key->getButtonText() == text)
                return *key;

        throw std::runtime_error ("no such button");
    }

    // The page exposes its history only through the UNDO button's enabled state.
    bool canUndo() { return button ("UNDO").isEnabled(); }

    // Undoes until UNDO goes dark; the number of snapshots the page held.
    int undoAll()
    {
        int count = 0;

        while (canUndo())
        {
            view.undoButtonClicked();
            ++count;
        }

        return count;
    }

    // Slot 0 is centred at y 180 with a 48 px pitch, so slot 4 is at 372. Band jacks sit 110 px
    // apart from x 241, so band 4 is at 681.
    static float rowY (int slot) { return 180.0f + 48.0f * (float) slot; }
    static juce::Point<float> knobAt (int slot) { return { 128.0f, rowY (slot) }; }
    static juce::Point<float> gripAt (int slot) { return { 60.0f, rowY (slot) }; }
    static juce::Point<float> sourceJackAt (int slot) { return { 162.0f, rowY (slot) }; }
    static juce::Point<float> bandJackAt (int slot, int band) { return { 241.0f + 110.0f * (float) band, rowY (slot) }; }
    // A point away from all rows and jacks, used to drop a cable off a jack.
    static constexpr juce::Point<float> emptySpace { 700.0f, 400.0f };

    // Slots of the default order: Release, Comp, Attack, Lofi, Sidechain.
    static constexpr int releaseSlot = 0;
    static constexpr int compSlot = 1;
    static constexpr int attackSlot = 2;
    static constexpr int lofiSlot = 3;
    static constexpr int sidechainSlot = 4;

    // Short alias for routingBit, so the tests can write expected masks bit by bit.
    static std::uint32_t bit (ModuleId module, int band) { return routingBit (module, band); }

    // Declared before view because the view is built from it.
    VX1Processor processor;
    vx::ui::PatchView view { processor };
    int repaints = 0;
};
