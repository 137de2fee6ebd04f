/*
 * Builds the plugin's resizable face. A knob or switch and a LEARN toggle are made for each
 * parameter ID, the other controls are wired to the processor, and each control is positioned
 * through EditorLayout inside a content area recomputed on every resize. A timer polls the
 * processor's atomics, picks and renders a display scene, and repaints the display and corner
 * areas. paint composes the whole face into a back buffer at design size, then scales it into the
 * content area. parameterSliders, learnButtons and sliderAttachments are filled in parameterIDs
 * order and indexed in parallel with it.
 */
#include "KorvaneAudioProcessorEditor.h"

#include "EditorLayout.h"
#include "EditorPictures.h"

#include <cstring>

namespace
{
    // IDs listed here get the large-knob look-and-feel; every other rotary gets the small one.
    const juce::StringArray largeKnobIDs { "tune", "cutoff", "resonance", "envMod", "decay", "release", "accent" };

    struct KnobTravel
    {
        const char* id;
        bool midFromParameterRange;   // mid value at proportion 0.4 of the parameter's own range
        // A proportion of the slider's 0..1 range, because addParameterControl resets these
        // sliders to 0..1.
        double doubleClickValue;
    };

    // The knobs whose useful range sits low: 0.4 lies half-way round.
    constexpr KnobTravel skewedKnobs[] { { "cutoff", false, 0.4 }, { "decay", true, 0.4 }, { "accent", true, 0.3 } };
    // For cutoff this value is the slider's midpoint itself. For decay and accent it is first
    // converted through the parameter's own range.
    constexpr double skewMidValue = 0.4;

    void setPointingHand (juce::Component& c) { c.setMouseCursor (juce::MouseCursor::PointingHandCursor); }

    // The opaque panel picture over the whole canvas: a copy gives what
    // blending it would, at a fraction of the cost.
    bool copyWhole (const juce::Image& picture, juce::Image& canvas)
    {
        // Returns false so the caller falls back to a normal draw when format or size differ.
        if (picture.getFormat() != canvas.getFormat() || picture.getBounds() != canvas.getBounds())
            return false;

        const juce::Image::BitmapData from (picture, juce::Image::BitmapData::readOnly);
        const juce::Image::BitmapData to (canvas, juce::Image::BitmapData::writeOnly);
        // Copies row by row because each line may be padded past its pixels. Each row copies width
        // times pixel stride bytes, for example 800 × 4 = 3200 for ARGB.
        for (int y = 0; y < canvas.getHeight(); ++y)
            std::memcpy (to.getLinePointer (y), from.getLinePointer (y), (size_t) (canvas.getWidth() * to.pixelStride));
        return true;
    }
}

// Matches the display-language prefix, so "zh-CN" and "zh-TW" both pick the Chinese face. An empty
// result leaves the default sans-serif face unchanged.
juce::String KorvaneAudioProcessorEditor::typefaceForLanguage (const juce::String& language)
{
    if (language.startsWith ("zh"))
        return "Microsoft YaHei UI";
    if (language.startsWith ("ja"))
        return "Meiryo UI";
    return {};
}

KorvaneAudioProcessorEditor::KorvaneAudioProcessorEditor (KorvaneAudioProcessor& p)
    : juce::AudioProcessorEditor (p),
      audioProcessor (p),
      display (std::make_unique<RendererDisplay> (p.displayRenderer))
{
    // Process-wide on purpose: the dialogs draw with the default look-and-feel too.
    if (const auto typeface = typefaceForLanguage (juce::SystemStats::getDisplayLanguage()); typeface.isNotEmpty())
        juce::LookAndFeel::getDefaultLookAndFeel().setDefaultSansSerifTypefaceName (typeface);

    // The order here fixes the index of each knob, LEARN toggle and attachment in their arrays.
    parameterIDs = { "osc", "tune", "detune", "cutoff", "resonance", "envMod", "decay",
                     "release", "accent", "subAmount", "drive", "output", "type" };

    auto& tree = audioProcessor.parameters;
    diabloParameter = tree.getParameter ("diablo");
    cutoffParameter = tree.getParameter ("cutoff");
    resonanceParameter = tree.getParameter ("resonance");
    decayParameter = tree.getParameter ("decay");
    accentParameter = tree.getParameter ("accent");

    // These must exist before the addParameterControl loop, which hands them to the controls it
    // creates.
    largeKnobLookAndFeel = std::make_unique<CustomLookAndFeel_RotarySliderL>();
    smallKnobLookAndFeel = std::make_unique<CustomLookAndFeel_RotarySliderS>();
    typeSliderLookAndFeel = std::make_unique<CustomLookAndFeel_TypeSlider>();
    learnButtonLookAndFeel = std::make_unique<CustomLookAndFeel_LearnBtn>();
    optionButtonLookAndFeel = std::make_unique<CustomLookAndFeel_OptionBtn>();

    for (const auto& id : parameterIDs)
        addParameterControl (id);

    diabloButton = std::make_unique<juce::ToggleButton>();
    diabloButton->addListener (this);
    // The toggle is set without notification so its listener does not fire while the editor is
    // still being built. A missing diablo parameter shows as off.
    diabloButton->setToggleState (diabloParameter != nullptr && diabloParameter->getValue() != 0.0f,
                                  juce::dontSendNotification);
    setPointingHand (*diabloButton);
    diabloButtonLookAndFeel = std::make_unique<CustomLookAndFeel_DiabloBtn>();
    diabloButton->setLookAndFeel (diabloButtonLookAndFeel.get());
    addAndMakeVisible (*diabloButton);

    displayButton = std::make_unique<juce::ImageButton> ("DemoGraph");
    displayButton->setButtonText ("DemoGraph");
    setPointingHand (*displayButton);
    displayButton->addListener (this);
    addAndMakeVisible (*displayButton);

    // The framework draws an image button only while it holds a valid
    // picture, so the notice gets one although its look-and-feel ignores it.
    addAndMakeVisible (notificationButton);
    notificationButtonLookAndFeel = std::make_unique<CustomLookAndFeel_NoticationBtn>();
    notificationButton.setLookAndFeel (notificationButtonLookAndFeel.get());
    setPointingHand (notificationButton);
    notificationButton.addListener (this);
    notificationButton.setVisible (false);
    {
        const auto picture = EditorPictures::diabloOn();
        const auto clear = juce::Colours::transparentBlack;
        // The same picture is used for the normal, over and down states, each at full opacity with
        // no overlay colour.
        notificationButton.setImages (false, false, false, picture, 1.0f, clear, picture, 1.0f, clear,
                                      picture, 1.0f, clear, 0.0f);
    }

    keyKnobLookAndFeel = std::make_unique<CustomLookAndFeel_RotarySliderKEY>();
    keySlider.setLookAndFeel (keyKnobLookAndFeel.get());
    keySlider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    keySlider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    // Twelve one-step values, 48 to 59, one for each note label.
    keySlider.setRange (48.0, 59.0, 1.0);
    // The notification is asynchronous, so onValueChange, which is set on the next line, still
    // hears this first value.
    keySlider.setValue (audioProcessor.rootNote, juce::sendNotificationAsync);
    keySlider.onValueChange = [this] { repaint(); };
    setPointingHand (keySlider);
    addAndMakeVisible (keySlider);

    runStopButton.setClickingTogglesState (true);
    runStopButton.onStateChange = [this] { runStopStateChanged(); };
    setPointingHand (runStopButton);
    addAndMakeVisible (runStopButton);

    generateButton.onClick = [this] { generateClicked(); };
    // paint draws the pressed picture while the mouse is down, so every state change needs a
    // repaint.
    generateButton.onStateChange = [this] { repaint(); };   // the pressed lamps follow the mouse
    setPointingHand (generateButton);
    addAndMakeVisible (generateButton);

    resetButton.setButtonText ("!");
    resetButton.onClick = [this] { resetClicked(); };
    setPointingHand (resetButton);
    addAndMakeVisible (resetButton);

    // Member pointers let one loop wire all three option toggles to their processor flags.
    const std::pair<juce::ToggleButton*, bool KorvaneAudioProcessor::*> options[] {
        { &accentOptionButton, &KorvaneAudioProcessor::accentsEnabled },
        { &slideOptionButton, &KorvaneAudioProcessor::slidesEnabled },
        { &restOptionButton, &KorvaneAudioProcessor::restsEnabled },
    };
    for (const auto& [button, option] : options)
    {
        button->setToggleState (audioProcessor.*option, juce::dontSendNotification);
        // Init-captures are needed because C++17 lambdas cannot capture structured bindings
        // directly. Each click writes the toggle into the processor's flag and repaints so its LED
        // follows.
        button->onClick = [this, button = button, option = option]
        {
            audioProcessor.*option = button->getToggleState();
            repaint();
        };
        button->setLookAndFeel (optionButtonLookAndFeel.get());
        setPointingHand (*button);
        addAndMakeVisible (*button);
    }

    addAndMakeVisible (dragSource);

    logoButton.setName ("logo");
    addAndMakeVisible (logoButton);
    setPointingHand (logoButton);
    logoButton.addListener (this);

    setResizable (true, true);
    setResizeLimits (EditorLayout::minimumWidth, EditorLayout::minimumHeight,
                     EditorLayout::maximumWidth, EditorLayout::maximumHeight);

    // The saved size is restored truncated to whole pixels. The resized call this triggers is the
    // first one, so it is not written back.
    if (audioProcessor.savedEditorWidth > 0.0f && audioProcessor.savedEditorHeight > 0.0f)
        setSize ((int) audioProcessor.savedEditorWidth, (int) audioProcessor.savedEditorHeight);
    else
        setSize (EditorLayout::designWidth, EditorLayout::designHeight);

    // Every layer is drawn at canvas coordinates into this buffer, which paint then scales into
    // the window.
    backBuffer = juce::Image (juce::Image::ARGB, EditorLayout::designWidth, EditorLayout::designHeight, true,
                              juce::NativeImageType());

    // The timer starts last because timerCallback uses the display, buttons and contentArea set up
    // above.
    startTimer (timerIntervalMs);
}

// The sliders and toggles are owned by their arrays. A LEARN toggle is made even for "type", which
// has none, so indices stay parallel with parameterIDs.
void KorvaneAudioProcessorEditor::addParameterControl (const juce::String& id)
{
    auto* control = new juce::Slider();
    if (id == "type")
    {
        control->setSliderStyle (juce::Slider::LinearVertical);
        control->setSliderSnapsToMousePosition (false);
        control->setLookAndFeel (typeSliderLookAndFeel.get());
    }
    else
    {
        control->setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        control->setLookAndFeel (largeKnobIDs.contains (id) ? static_cast<juce::LookAndFeel*> (largeKnobLookAndFeel.get())
                                                            : static_cast<juce::LookAndFeel*> (smallKnobLookAndFeel.get()));
    }
    control->setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    parameterSliders.add (control);
    addAndMakeVisible (control);

    auto* learn = learnButtons.add (new juce::ToggleButton());
    learn->addListener (this);
    learn->setLookAndFeel (learnButtonLookAndFeel.get());
    setPointingHand (*learn);
    addAndMakeVisible (learn);

    // The attachment gives the slider the parameter's range. For the knobs in skewedKnobs the code
    // below then replaces that range and skew.
    sliderAttachments.add (new juce::AudioProcessorValueTreeState::SliderAttachment (audioProcessor.parameters, id,
                                                                                      *control));

    // Only the table entry whose id matches this parameter applies; other IDs skip the whole
    // block.
    for (const auto& travel : skewedKnobs)
    {
        if (id != travel.id)
            continue;

        if (auto* parameter = dynamic_cast<juce::AudioParameterFloat*> (audioProcessor.parameters.getParameter (id)))
        {
            control->setRange (0.0, 1.0, 0.001);
            control->setSkewFactorFromMidPoint (travel.midFromParameterRange
                                                    ? (double) parameter->convertFrom0to1 ((float) skewMidValue)
                                                    : skewMidValue);
            control->setDoubleClickReturnValue (true, travel.doubleClickValue);
            // The value is set without notification so it is not sent back through the attachment.
            control->setValue (parameter->get(), juce::dontSendNotification);
        }
    }
}

KorvaneAudioProcessorEditor::~KorvaneAudioProcessorEditor()
{
    // The timers stop first so no callback runs while members are torn down.
    midiTimer.stopTimer();
    stopTimer();

    // A learn started here outlives the editor in the processor, which ends
    // it by its own time-out; the banner would stay on every later editor.
    if (isLearning)
        display->hideLearningBanner();

    // The knob caches are static and shared by every editor. Any editor still open recomposes its
    // knob pictures on its next paint.
    if (largeKnobLookAndFeel != nullptr)
        CustomLookAndFeel_RotarySliderL::knobImageCache.clear();
    if (smallKnobLookAndFeel != nullptr)
        CustomLookAndFeel_RotarySliderS::knobImageCache.clear();

    // The look-and-feels die before some of the controls that use them.
    for (auto* s : parameterSliders)
        s->setLookAndFeel (nullptr);
    for (auto* b : learnButtons)
        b->setLookAndFeel (nullptr);

    for (juce::Component* c : std::initializer_list<juce::Component*> {
             diabloButton.get(), displayButton.get(), &notificationButton, &logoButton, &keySlider,
             &runStopButton, &generateButton, &resetButton,
             &accentOptionButton, &slideOptionButton, &restOptionButton, &dragSource })
        c->setLookAndFeel (nullptr);
}

//==============================================================================
void KorvaneAudioProcessorEditor::resized()
{
    // Hosts that take their window down before the view collapse the editor
    // to 0x0 on the way out; only sizes a user could choose are remembered.
    const bool choosable = getWidth() >= EditorLayout::minimumWidth && getWidth() <= EditorLayout::maximumWidth
                           && getHeight() >= EditorLayout::minimumHeight && getHeight() <= EditorLayout::maximumHeight;

    // Skipping the first call keeps the constructor's own setSize out of the saved size. A
    // collapse to 0x0 on close fails the range check and is ignored.
    if (! firstResize && choosable)
    {
        audioProcessor.savedEditorWidth = (float) getWidth();
        audioProcessor.savedEditorHeight = (float) getHeight();
    }
    firstResize = false;

    // The content area must be computed before placeControls, which positions everything through
    // it.
    contentArea = EditorLayout::contentAreaFor (getWidth(), getHeight());
    placeControls();
    repaint();
}

void KorvaneAudioProcessorEditor::placeControls()
{
    const auto place = [this] (juce::Component& c, juce::Rectangle<int> designRect)
    {
        c.setBounds (EditorLayout::place (designRect, contentArea));
    };

    for (size_t i = 0; i < parameterIDs.size(); ++i)
    {
        place (*parameterSliders[(int) i], EditorLayout::controlRect (parameterIDs[i]));
        // "type" has no LEARN rectangle, so its toggle keeps its default empty bounds.
        if (parameterIDs[i] != "type")
            place (*learnButtons[(int) i], EditorLayout::learnRect (parameterIDs[i]));
    }

    place (*diabloButton, layout::diablo);

    const auto& image = audioProcessor.displayImage;
    // The display button's size follows the current display image and is only recomputed on
    // resize.
    displayButton->setBounds (EditorLayout::place (EditorLayout::displayFractions (image.getWidth(), image.getHeight()),
                                                   contentArea));

    place (logoButton, layout::logo);
    place (keySlider, layout::keyKnob);
    place (accentOptionButton, layout::optionButtons[0]);
    place (slideOptionButton, layout::optionButtons[1]);
    place (restOptionButton, layout::optionButtons[2]);
    place (generateButton, layout::generate);
    place (runStopButton, layout::runStop);
    place (dragSource, layout::dragSource);
    place (resetButton, layout::reset);
    place (notificationButton, layout::notice);
}

//==============================================================================
VisualState KorvaneAudioProcessorEditor::makeVisualState() const
{
    // A missing parameter reads as 0.
    const auto value = [] (const juce::RangedAudioParameter* p) { return p != nullptr ? p->getValue() : 0.0f; };
    const auto& p = audioProcessor;

    VisualState vs;
    vs.hostPlaying = p.hostPlaying.load (std::memory_order_relaxed);
    vs.eighthToggle = p.eighthToggle.load (std::memory_order_relaxed);
    vs.sixteenthToggle = p.sixteenthToggle.load (std::memory_order_relaxed);
    vs.sixteenthPulse = p.sixteenthPulse.load (std::memory_order_relaxed);
    vs.legato = p.legatoActive.load (std::memory_order_relaxed);
    vs.accent = p.accentActive.load (std::memory_order_relaxed);
    vs.diablo = value (diabloParameter) != 0.0f;
    vs.cutoff = value (cutoffParameter);
    vs.resonance = value (resonanceParameter);
    vs.decay = value (decayParameter);
    // Raised to at least 0.5: a parameter value of 0.2 gives 0.5.
    vs.accentAmount = juce::jmax (0.5f, value (accentParameter));
    return vs;
}

// The three checks run in order and the last match wins. Cutoff 0.8 with resonance 0.8 gives mode
// 2, with resonance 0.5 gives mode 1, and cutoff 0.2 gives mode 0. The scene only advances on a
// rising edge of trigger, so one tick of true moves it one step.
void KorvaneAudioProcessorEditor::chooseScene (const VisualState& vs)
{
    if (vs.cutoff < 0.3f)
        sceneMode = 0;
    if (vs.cutoff >= 0.3f)
        sceneMode = 1;
    if (vs.cutoff > 0.7f && vs.resonance > 0.7f)
        sceneMode = 2;

    // By default trigger follows the eighthToggle level, so the scene advances on each of its
    // rising edges.
    bool trigger = vs.eighthToggle;

    if (sceneMode == 1 && vs.cutoff < 0.55f)
    {
        // A scene per bar at low cutoff: every fourth eighth-note edge.
        if (vs.eighthToggle && ! previousVisualState.eighthToggle)
            ++quarterCount;

        if (quarterCount < 4)
        {
            trigger = false;
        }
        else
        {
            quarterCount = 0;
            trigger = true;
        }
    }
    else if (sceneMode == 2 && vs.cutoff > 0.9f && vs.resonance > 0.9f && vs.decay > 0.5f)
    {
        // At extreme settings trigger follows the sixteenth pulse instead.
        trigger = vs.sixteenthPulse;
    }

    // Nothing advances while the display reports a negative scene.
    if (trigger && ! previousTrigger && display->scene() >= 0)
    {
        const auto& sequence = sceneSequences[(size_t) sceneMode];
        display->setScene (sequence[(size_t) sequencePosition]);
        // The position wraps to 0 at the end of the current mode's sequence.
        if (++sequencePosition >= (int) sequence.size())
            sequencePosition = 0;
    }

    previousTrigger = trigger;
}

void KorvaneAudioProcessorEditor::timerCallback()
{
    display->setTempo (audioProcessor.hostBpm.load (std::memory_order_relaxed));

    const bool updateAvailable = audioProcessor.updateAvailable.load();
    notificationButton.setVisible (updateAvailable);

    // The corner is repainted only while the notice is shown or a sparkle is running.
    if (updateAvailable || sparkleStep >= 0)
        repaint (EditorLayout::cornerRepaintArea (contentArea));

    // Kept in step with the parameter on every tick, so changes from the host show up on the
    // button.
    diabloButton->setToggleState (diabloParameter != nullptr && diabloParameter->getValue() != 0.0f,
                                  juce::dontSendNotification);

    // Only differs when this editor opened on a running phrase.
    const bool running = audioProcessor.phraseRunning.load (std::memory_order_relaxed);
    if (runStopButton.getToggleState() != running)
    {
        runStopButton.setToggleState (running, juce::dontSendNotification);
        runStopButton.setButtonText (running ? "Stop" : "Play");
    }

    const auto vs = makeVisualState();
    chooseScene (vs);
    display->renderFrame (vs);
    // Stored after chooseScene, which compares the new state against this previous one to find
    // eighth-note edges.
    previousVisualState = vs;

    const auto& image = audioProcessor.displayImage;
    repaint (EditorLayout::displayRepaintArea (contentArea, image.getWidth(), image.getHeight()));

    // For example, at tick 600 the modulo starts the sparkle at step 0. It then advances at ticks
    // 603, 606 and so on until tick 630 reaches 10 and ends it at -1.
    tickCounter += 1;
    if (tickCounter > juce::BigInteger (100) && sparkleStep >= 0)
    {
        if ((tickCounter % juce::BigInteger (3)).isZero())
            ++sparkleStep;
        if (sparkleStep >= 10)
            sparkleStep = -1;
    }
    else if ((tickCounter % juce::BigInteger (600)).isZero())
    {
        sparkleStep = 0;
    }
}

//==============================================================================
void KorvaneAudioProcessorEditor::paint (juce::Graphics& g)
{
    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);

    // Opaque and full-size, so the buffer never needs clearing.
    const auto background = EditorPictures::background();
    // When the formats or sizes differ, the draw below covers the buffer instead.
    const bool backgroundCopied = copyWhole (background, backBuffer);

    {
        // This inner scope ends the canvas context before backBuffer is scaled. The draws below
        // stack in order, so later pictures land on top.
        juce::Graphics canvas (backBuffer);

        if (! backgroundCopied)
            canvas.drawImageAt (background, 0, 0);

        // The display image is drawn at its canvas position, unscaled; the whole buffer is scaled
        // later.
        if (audioProcessor.displayImage.isValid())
            canvas.drawImageAt (audioProcessor.displayImage, AssetSizes::displayX, AssetSizes::displayY);

        const auto led = EditorPictures::ledOn();
        if (accentOptionButton.getToggleState())
            canvas.drawImageAt (led, AssetSizes::accentLedX, AssetSizes::optionLedY);
        if (slideOptionButton.getToggleState())
            canvas.drawImageAt (led, AssetSizes::slideLedX, AssetSizes::optionLedY);
        if (restOptionButton.getToggleState())
            canvas.drawImageAt (led, AssetSizes::restLedX, AssetSizes::optionLedY);

        if (generateButton.isMouseButtonDown())
            canvas.drawImageAt (EditorPictures::generatePressed(), AssetSizes::generatePressedX,
                                AssetSizes::generatePressedY);

        if (audioProcessor.phraseRunning.load (std::memory_order_relaxed))
        {
            canvas.drawImageAt (led, AssetSizes::runLedX, AssetSizes::runLedY);
            canvas.drawImageAt (EditorPictures::runIndicator(), AssetSizes::runIndicatorX, AssetSizes::runIndicatorY);
        }

        if (sparkleStep >= 0)
            drawSparkle (canvas);
    }

    // The canvas's height follows its width, not the content area's height.
    const juce::Rectangle<int> canvasArea (contentArea.getX(), contentArea.getY(), contentArea.getWidth(),
                                           EditorLayout::paintedCanvasHeight (contentArea.getWidth()));

    // The background colour shows only in the bands around the canvas.
    g.saveState();
    // The clip is saved and restored so the fill skips the canvas without clipping the draws that
    // follow.
    g.excludeClipRegion (canvasArea);
    g.fillAll (getLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId));
    g.restoreState();

    if (g.getInternalContext().getPhysicalPixelScaleFactor() == 1.0f)
    {
        // Only the repainted part of the canvas is passed, moved into canvas-area coordinates.
        // With the canvas at (10, 20) and a clip of (50, 60, 100, 100) inside it, the part passed
        // is (40, 40, 100, 100).
        const auto repainted = g.getClipBounds().getIntersection (canvasArea) - canvasArea.getPosition();
        canvasScaler.scale (backBuffer, repainted, { canvasArea.getWidth(), canvasArea.getHeight() });
        g.drawImageAt (canvasScaler.getScaled(), canvasArea.getX(), canvasArea.getY());
    }
    else
    {
        // A scaled context (a high-density display): let the framework sample
        // straight into its physical pixels.
        g.drawImage (backBuffer, canvasArea.getX(), canvasArea.getY(), canvasArea.getWidth(), canvasArea.getHeight(),
                     0, 0, EditorLayout::designWidth, EditorLayout::designHeight);
    }
}

void KorvaneAudioProcessorEditor::drawSparkle (juce::Graphics& g)
{
    const auto strip = EditorPictures::sparkleStrip();
    if (! strip.isValid())
        return;

    // Six frames out and back: 0 1 2 3 4 5 4 3 2 1.
    const int m = sparkleStep % 10;
    // The frames are stacked vertically as squares of the strip's width. Step 7 gives m = 7, frame
    // 3, and a source y of three times that width.
    const int frame = m < 6 ? m : 10 - m;
    const int size = strip.getWidth();
    g.drawImage (strip, AssetSizes::sparkleX, AssetSizes::sparkleY, size, size, 0, frame * size, size, size);
}

// DragSource: DragSource.cpp
