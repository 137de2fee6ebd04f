/*
 * Declares the display operations the editor needs (tempo, scene selection, frame rendering and
 * the learn banner) and an adapter that forwards each one unchanged to a DisplayRenderer.
 */
#pragma once

#include "DisplayRenderer.h"
#include "VisualState.h"

// What the editor asks of the processor's display renderer. Tests put a
// recording stand-in in its place.
class EditorDisplay
{
public:
    virtual ~EditorDisplay() = default;

    virtual void setTempo (double bpm) = 0;
    virtual int scene() const = 0;
    virtual void setScene (int scene) = 0;
    virtual void toggleScene() = 0;
    virtual void renderFrame (const VisualState&) = 0;
    virtual void showLearningBanner() = 0;
    virtual void hideLearningBanner() = 0;
};

class RendererDisplay final : public EditorDisplay
{
public:
    explicit RendererDisplay (DisplayRenderer& r) : renderer (r) {}

    void setTempo (double bpm) override { renderer.setTempo (bpm); }
    // Reads the renderer's scene field directly rather than through a call.
    int scene() const override { return renderer.scene; }
    void setScene (int s) override { renderer.setScene (s); }
    void toggleScene() override { renderer.toggleScene(); }
    void renderFrame (const VisualState& vs) override { renderer.renderFrame (vs); }
    void showLearningBanner() override { renderer.showLearningBanner(); }
    void hideLearningBanner() override { renderer.hideLearningBanner(); }

private:
    // Held by reference, not owned, so the renderer must outlive this adapter.
    DisplayRenderer& renderer;
};
