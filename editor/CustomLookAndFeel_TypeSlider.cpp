/*
 * Draws the type switch's cap picture scaled by width/25 and centred on the thumb position, and
 * widens the thumb inset by the same factor so the cap stays inside its travel. Any style other
 * than vertical, or a missing picture, falls back to the framework's own slider drawing.
 */
#include "CustomLookAndFeel_TypeSlider.h"

#include "EditorPictures.h"

namespace
{
    // The framework's inset for a vertical slider at the reference width.
    constexpr float referenceThumbRadius = 12.0f;
}

// The picture is loaded once per look-and-feel; if it is invalid, every draw takes the fallback
// path.
CustomLookAndFeel_TypeSlider::CustomLookAndFeel_TypeSlider()
    : thumbImage (EditorPictures::typeSwitchThumb())
{
}

// Centres the scaled cap horizontally in the slider and vertically on sliderPos; with x 0, width
// 50 (s = 2), a 20 by 10 cap and sliderPos 100, the origin is (25 - 20, 100 - 10) = (5, 90).
juce::Point<int> CustomLookAndFeel_TypeSlider::thumbOrigin (int x, int width, float sliderPos, int thumbWidth,
                                                             int thumbHeight)
{
    const float s = (float) width / (float) referenceWidth;
    const float tx = (float) width * 0.5f + (float) x - (float) thumbWidth * s * 0.5f;
    const float ty = sliderPos - (float) thumbHeight * s * 0.5f;
    return { juce::roundToInt (tx), juce::roundToInt (ty) };
}

void CustomLookAndFeel_TypeSlider::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height,
                                                     float sliderPos, float minSliderPos, float maxSliderPos,
                                                     juce::Slider::SliderStyle style, juce::Slider& slider)
{
    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);

    if (style != juce::Slider::LinearVertical || ! thumbImage.isValid())
    {
        juce::LookAndFeel_V4::drawLinearSlider (g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos,
                                                style, slider);
        return;
    }

    const float s = (float) width / (float) referenceWidth;
    const auto origin = thumbOrigin (x, width, sliderPos, thumbImage.getWidth(), thumbImage.getHeight());

    // The transformed draw is skipped when the switch lies wholly outside the area being
    // repainted.
    if (! g.isClipEmpty())
        g.drawImageTransformed (thumbImage, juce::AffineTransform::scale (s).translated ((float) origin.x,
                                                                                         (float) origin.y));
}

// Scales the 12-pixel reference inset by width/25, so a 50-wide switch reserves 24 pixels at each
// end of its travel.
int CustomLookAndFeel_TypeSlider::getSliderThumbRadius (juce::Slider& slider)
{
    if (slider.getSliderStyle() != juce::Slider::LinearVertical)
        return juce::LookAndFeel_V4::getSliderThumbRadius (slider);

    const float s = (float) slider.getWidth() / (float) referenceWidth;
    return juce::roundToInt (referenceThumbRadius * s);
}
