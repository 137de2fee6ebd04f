/*
 * Shared fixture for the editor tests. EditorTestAccess hands out references to the editor's
 * members, so a test sees the very controls and state the editor uses. RecordingDisplay replaces
 * the renderer and keeps what it was told. EditorTest owns a processor and, once openEditor is
 * called, an editor made by that processor. Call openEditor before recordDisplay or any Access
 * function, because they dereference the editor.
 */
#pragma once

#include "KorvaneAudioProcessorEditor.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

// Reaches into the editor for what a user would see or a host would read.
struct EditorTestAccess
{
    using E = KorvaneAudioProcessorEditor;

    static juce::Rectangle<int> contentArea (E& e) { return e.contentArea; }
    // indexOf gives the position of id in parameterIDs, and the same position is used in
    // parameterSliders and learnButtons.
    static juce::Slider& control (E& e, const juce::String& id) { return *e.parameterSliders[indexOf (e, id)]; }
    static juce::ToggleButton& learn (E& e, const juce::String& id) { return *e.learnButtons[indexOf (e, id)]; }
    static juce::ToggleButton& diablo (E& e) { return *e.diabloButton; }
    static juce::ImageButton& displayButton (E& e) { return *e.displayButton; }
    static juce::ImageButton& logo (E& e) { return e.logoButton; }
    static juce::Slider& key (E& e) { return e.keySlider; }
    static juce::ImageButton& runStop (E& e) { return e.runStopButton; }
    static juce::ImageButton& generate (E& e) { return e.generateButton; }
    static juce::ImageButton& reset (E& e) { return e.resetButton; }
    static juce::ToggleButton& accentOption (E& e) { return e.accentOptionButton; }
    static juce::ToggleButton& slideOption (E& e) { return e.slideOptionButton; }
    static juce::ToggleButton& restOption (E& e) { return e.restOptionButton; }
    static juce::Component& dragSource (E& e) { return e.dragSource; }
    static juce::ImageButton& notice (E& e) { return e.notificationButton; }
    static int sparkleStep (E& e) { return e.sparkleStep; }
    static void setSparkleStep (E& e, int step) { e.sparkleStep = step; }
    static const juce::Image& backBuffer (E& e) { return e.backBuffer; }
    static int sceneMode (E& e) { return e.sceneMode; }
    static int sequencePosition (E& e) { return e.sequencePosition; }
    static int quarterCount (E& e) { return e.quarterCount; }
    static bool isLearning (E& e) { return e.isLearning; }
    static void setLearning (E& e, bool learning) { e.isLearning = learning; }

    // previousVisualState is set only after the choice, so chooseScene itself still sees the
    // earlier previous state.
    static void chooseScene (E& e, const VisualState& vs)
    {
        e.chooseScene (vs);
        e.previousVisualState = vs;
    }

    // The editor takes ownership of d.
    static void setDisplay (E& e, std::unique_ptr<EditorDisplay> d) { e.display = std::move (d); }

    static int indexOf (E& e, const juce::String& id)
    {
        for (size_t i = 0; i < e.parameterIDs.size(); ++i)
            if (e.parameterIDs[i] == id)
                return (int) i;
        // A missing id is reported as a test failure but still returns 0, so the caller gets the
        // first control and the test carries on.
        ADD_FAILURE() << "no control for " << id;
        return 0;
    }
};

// Stands in for the renderer: keeps its scene and records what it was told.
class RecordingDisplay final : public EditorDisplay
{
public:
    void setTempo (double bpm) override { tempo = bpm; }
    int scene() const override { return currentScene; }
    void setScene (int s) override
    {
        currentScene = s;
        // scenesSet keeps every call in order, repeats of the current scene included.
        scenesSet.push_back (s);
    }
    // Only counts calls; currentScene is left as it was.
    void toggleScene() override { ++toggles; }
    void renderFrame (const VisualState& vs) override { frames.push_back (vs); }
    void showLearningBanner() override { bannerVisible = true; }
    void hideLearningBanner() override { bannerVisible = false; }

    double tempo = 0.0;
    int currentScene = 0;
    std::vector<int> scenesSet;
    int toggles = 0;
    std::vector<VisualState> frames;
    bool bannerVisible = false;
};

// A processor and an editor on it, as a host would make them.
class EditorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // No background check: the tests set the update flag themselves.
        UpdateCheckTesting::ScopedThreadStartFailure noUpdateCheck;
        // The guard above lives only until SetUp returns, so it covers this processor alone; a
        // processor made later in a test needs its own guard.
        processor = std::make_unique<KorvaneAudioProcessor>();
    }

    void TearDown() override
    {
        // The editor goes first, while the processor it was made from still exists.
        editor.reset();
        processor.reset();
    }

    KorvaneAudioProcessorEditor& openEditor()
    {
        // createEditor runs before reset, so the new editor exists before the old one, if any, is
        // destroyed. The cast relies on createEditor making this editor type.
        editor.reset (static_cast<KorvaneAudioProcessorEditor*> (processor->createEditor()));
        return *editor;
    }

    // Puts a recording display in place of the renderer; it lives as long as the editor.
    RecordingDisplay& recordDisplay()
    {
        auto recording = std::make_unique<RecordingDisplay>();
        auto& r = *recording;
        EditorTestAccess::setDisplay (*editor, std::move (recording));
        return r;
    }

    void setParameter (const char* id, float normalised)
    {
        // Takes a normalised 0..1 value and notifies listeners, as a change from the host side
        // would.
        processor->parameters.getParameter (id)->setValueNotifyingHost (normalised);
    }

    float parameterValue (const char* id) { return processor->parameters.getParameter (id)->getValue(); }

    std::unique_ptr<KorvaneAudioProcessor> processor;
    std::unique_ptr<KorvaneAudioProcessorEditor> editor;
};

using Access = EditorTestAccess;
