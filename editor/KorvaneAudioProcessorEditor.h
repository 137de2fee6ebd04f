#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "CustomLookAndFeel_DiabloBtn.h"
#include "CustomLookAndFeel_LearnBtn.h"
#include "CustomLookAndFeel_NoticationBtn.h"
#include "CustomLookAndFeel_OptionBtn.h"
#include "CustomLookAndFeel_RotarySliderKEY.h"
#include "CustomLookAndFeel_RotarySliderL.h"
#include "CustomLookAndFeel_RotarySliderS.h"
#include "CustomLookAndFeel_TypeSlider.h"
#include "CanvasScaler.h"
#include "EditorDisplay.h"
#include "KorvaneAudioProcessor.h"
#include "VisualState.h"

#include <memory>
#include <vector>

// The plug-in's window: a fixed 800x560 face letterboxed into a resizable
// window. Everything is painted into an 800x560 back buffer first and then
// scaled, so the picture and the controls placed over it stay in register.
class KorvaneAudioProcessorEditor : public juce::AudioProcessorEditor,
                                    public juce::Button::Listener,
                                    public juce::Timer,
                                    public juce::DragAndDropContainer
{
public:
    explicit KorvaneAudioProcessorEditor (KorvaneAudioProcessor&);
    ~KorvaneAudioProcessorEditor() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void buttonClicked (juce::Button*) override;
    void timerCallback() override;

    // Ends a MIDI learn started from this editor: its time-out, a second
    // LEARN click.
    void endMidiLearn();

    // The About box, or the update prompt while a newer version is known.
    void showAboutOrUpdatePrompt();

    // Opens the maker's web site from the update prompt; tests record instead.
    std::function<void (const juce::URL&)> launchWebSite = [] (const juce::URL& url) { url.launchInDefaultBrowser(); };

    // "Microsoft YaHei UI" for Chinese, "Meiryo UI" for Japanese, empty (the
    // framework's own font) for everything else.
    static juce::String typefaceForLanguage (const juce::String& displayLanguage);

    static constexpr int timerIntervalMs = 16;

    class MidiTimer : public juce::Timer
    {
    public:
        explicit MidiTimer (KorvaneAudioProcessorEditor& e) : owner (e) {}
        void timerCallback() override { owner.endMidiLearn(); }

    private:
        KorvaneAudioProcessorEditor& owner;
    };

    // The drag area that hands the phrase out as a MIDI file.
    class DragSource : public juce::Component
    {
    public:
        explicit DragSource (KorvaneAudioProcessor&);
        ~DragSource() override;

        void paint (juce::Graphics&) override;
        void mouseDown (const juce::MouseEvent&) override;
        void mouseDrag (const juce::MouseEvent&) override;
        void mouseUp (const juce::MouseEvent&) override;

        // Where the file is written and what hands it to the desktop's drag
        // and drop (the framework when empty); tests point both elsewhere.
        juce::File temporaryFolder = juce::File::getSpecialLocation (juce::File::tempDirectory);
        std::function<void (const juce::StringArray& files, bool canMoveFiles)> startExternalDrag;

        const juce::File& getTempFile() const noexcept { return tempFile; }

    private:
        bool exportPhrase();

        KorvaneAudioProcessor& audioProcessor;
        juce::File tempFile;
        bool dragStartedInGesture = false;
    };

private:
    friend struct EditorTestAccess;

    void addParameterControl (const juce::String& parameterID);
    void placeControls();
    void drawSparkle (juce::Graphics&);
    VisualState makeVisualState() const;
    void chooseScene (const VisualState&);

    // Control callbacks.
    void runStopStateChanged();
    void generateClicked();
    void resetClicked();
    void learnClicked (int index);
    void diabloClicked();
    void displayClicked();
    void openAboutBox (const juce::String& title, const juce::String& message);

    juce::Rectangle<int> contentArea;
    juce::Image backBuffer;
    juce::BigInteger tickCounter;
    int sparkleStep = 0;   // -1 while no sparkle shows

    KorvaneAudioProcessor& audioProcessor;
    std::unique_ptr<EditorDisplay> display;

    juce::OwnedArray<juce::Slider> parameterSliders;
    juce::OwnedArray<juce::ToggleButton> learnButtons;
    juce::OwnedArray<juce::AudioProcessorValueTreeState::SliderAttachment> sliderAttachments;

    std::unique_ptr<CustomLookAndFeel_RotarySliderL> largeKnobLookAndFeel;
    std::unique_ptr<CustomLookAndFeel_RotarySliderS> smallKnobLookAndFeel;
    std::unique_ptr<CustomLookAndFeel_TypeSlider> typeSliderLookAndFeel;
    std::unique_ptr<CustomLookAndFeel_LearnBtn> learnButtonLookAndFeel;
    std::unique_ptr<CustomLookAndFeel_DiabloBtn> diabloButtonLookAndFeel;
    std::unique_ptr<CustomLookAndFeel_RotarySliderKEY> keyKnobLookAndFeel;

    std::vector<juce::String> parameterIDs;
    std::unique_ptr<juce::ToggleButton> diabloButton;
    bool isLearning = false;
    MidiTimer midiTimer { *this };

    juce::Slider keySlider;
    juce::ImageButton runStopButton;
    juce::ImageButton generateButton;
    juce::ImageButton resetButton;
    juce::ToggleButton accentOptionButton;
    juce::ToggleButton slideOptionButton;
    juce::ToggleButton restOptionButton;
    DragSource dragSource { audioProcessor };
    std::unique_ptr<CustomLookAndFeel_OptionBtn> optionButtonLookAndFeel;
    std::unique_ptr<juce::ImageButton> displayButton;
    juce::ImageButton logoButton;
    bool firstResize = true;
    juce::ImageButton notificationButton;
    std::unique_ptr<CustomLookAndFeel_NoticationBtn> notificationButtonLookAndFeel;
    std::unique_ptr<juce::AlertWindow> updatePrompt;
    std::unique_ptr<juce::AlertWindow> aboutBox;

    // The timer's scene choice.
    VisualState previousVisualState;
    std::vector<std::vector<int>> sceneSequences { { 2, 2, 2, 0, 2, 2, 2, 1 },
                                                   { 0, 2, 0, 1, 0, 2, 1, 0 },
                                                   { 0, 1, 0, 1, 0, 1, 0, 2 } };
    int sceneMode = 0;
    int sequencePosition = 0;
    int quarterCount = 0;
    bool previousTrigger = false;

    // The parameters read at every tick, looked up once.
    juce::RangedAudioParameter* diabloParameter = nullptr;
    juce::RangedAudioParameter* cutoffParameter = nullptr;
    juce::RangedAudioParameter* resonanceParameter = nullptr;
    juce::RangedAudioParameter* decayParameter = nullptr;
    juce::RangedAudioParameter* accentParameter = nullptr;

    CanvasScaler canvasScaler;   // the back buffer at its size in the window

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KorvaneAudioProcessorEditor)
};
