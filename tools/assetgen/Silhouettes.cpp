/*
 * Builds the dancing figure's animation sheet and packs bytes with zlib. For each frame, poseAt
 * blends three dance moves into one Pose, figure turns that pose into filled paths placed inside
 * the frame, and maskOf renders those paths into an image. silhouetteSheet then thresholds each
 * image into one byte per pixel at that frame's offset in a single buffer. Every pose depends only
 * on the frame index, so each run gives the same sheet.
 */
#include "Pictures.h"
#include "../../assets/AssetSizes.h"

#include <array>
#include <cmath>
#include <stdexcept>

namespace pictures
{
using namespace juce;
using namespace art;

namespace
{
    constexpr int frameW = AssetSizes::silhouetteFrameWidth;
    constexpr int frameH = AssetSizes::silhouetteFrameHeight;
    constexpr int frames = AssetSizes::silhouetteFrameCount;
    constexpr int framesPerBeat = 22;    // 8 beats per cycle
    constexpr float ground = 268.0f;     // ankle height; the soles reach about row 274

    // Limb angles in degrees: 0 points down, 90 to the right, 180 up.
    Point<float> along (float angle, float length)
    {
        // sin gives x and cos gives y, and y grows downward, so 0° gives (0, length) and 90° gives
        // (length, 0).
        const auto a = degreesToRadians (angle);
        return { std::sin (a) * length, std::cos (a) * length };
    }

    // Limb angles are absolute rather than relative to the parent limb. sway and headShift are
    // pixel offsets, and lean tilts the torso in degrees.
    struct Pose
    {
        float sway = 0, lean = 0, headShift = 0;
        float upperL = 0, foreL = 0, upperR = 0, foreR = 0;
        float thighL = 0, shinL = 0, thighR = 0, shinR = 0;
        float tail = 0;
    };

    // Each field becomes the weighted sum across the three poses. A field left out of the list
    // below stays 0 in the blend.
    Pose blend (const std::array<Pose, 3>& poses, const std::array<float, 3>& weights)
    {
        Pose p;
        auto add = [&] (float Pose::* field)
        {
            float v = 0.0f;
            for (size_t i = 0; i < poses.size(); ++i)
                v += poses[i].*field * weights[i];
            p.*field = v;
        };

        for (auto field : { &Pose::sway, &Pose::lean, &Pose::headShift, &Pose::upperL, &Pose::foreL,
                            &Pose::upperR, &Pose::foreR, &Pose::thighL, &Pose::shinL, &Pose::thighR,
                            &Pose::shinR, &Pose::tail })
            add (field);

        return p;
    }

    // Three moves that take turns over the cycle: pumping arms, a disco point,
    // hands up. The legs bounce on every beat and the hips sway over two.
    Pose poseAt (int frame)
    {
        // One full turn of beat takes 22 frames. bounce is 0 at frame 0 and 1 at frame 11, and
        // sway runs at half speed, so it repeats every 44 frames.
        const auto beat = MathConstants<float>::twoPi * (float) frame / (float) framesPerBeat;
        const auto bounce = 0.5f - 0.5f * std::cos (beat);
        const auto sway = std::sin (beat * 0.5f);

        Pose legs;
        legs.sway = 12.0f * sway;
        legs.lean = -6.0f * sway;
        legs.headShift = 3.0f * std::sin (beat);
        // The legs mirror each other. At bounce 1 the left thigh sits at -23° and the shin at
        // +20°, which bends the knee.
        legs.thighL = -(5.0f + 18.0f * bounce) + 7.0f * sway;
        legs.shinL = (2.0f + 18.0f * bounce) + 4.0f * sway;
        legs.thighR = (5.0f + 18.0f * bounce) + 7.0f * sway;
        legs.shinR = -(2.0f + 18.0f * bounce) + 4.0f * sway;
        legs.tail = 28.0f + 22.0f * std::sin (beat - 1.0f);

        // All three moves start from the same legs, so blending leaves the legs alone except for
        // point's extra right-leg lift.
        std::array<Pose, 3> moves { legs, legs, legs };

        auto& pump = moves[0];
        pump.upperL = -55.0f - 15.0f * std::sin (beat);
        pump.foreL = -160.0f - 15.0f * std::sin (beat);
        pump.upperR = 55.0f - 15.0f * std::sin (beat);
        pump.foreR = 160.0f - 15.0f * std::sin (beat);

        auto& point = moves[1];
        point.upperR = 120.0f + 35.0f * sway;
        // The forearm angle is absolute, so adding 12 bends the elbow 12° past the upper arm.
        point.foreR = point.upperR + 12.0f;
        point.upperL = -35.0f + 10.0f * sway;
        point.foreL = 50.0f;
        point.thighR += 14.0f * jmax (0.0f, sway);
        point.shinR += 10.0f * jmax (0.0f, sway);

        auto& up = moves[2];
        up.upperL = -150.0f + 16.0f * sway;
        up.foreL = up.upperL - 10.0f + 22.0f * std::sin (beat);
        up.upperR = 150.0f + 16.0f * sway;
        up.foreR = up.upperR + 10.0f + 22.0f * std::sin (beat);

        // u runs from 0 up to just under 1 over the cycle. The moves are centred at 0, 1/3 and
        // 2/3, and d wraps so the cycle joins up.
        const auto u = (float) frame / (float) frames;
        std::array<float, 3> weights {};
        float total = 0.0f;

        for (size_t i = 0; i < weights.size(); ++i)
        {
            auto d = std::abs (u - (float) i / 3.0f);
            d = jmin (d, 1.0f - d);
            // The cosine reaches zero at d = 1/3, so a move has faded out by the next move's
            // centre. At u = 1/6 the two neighbours each get cos²(π/4) = 0.5, and the third move
            // gets 0. Some d is always 1/6 or less, so total is at least 0.5.
            const auto w = jmax (0.0f, std::cos (MathConstants<float>::pi * d * 1.5f));
            weights[i] = w * w;
            total += weights[i];
        }

        for (auto& w : weights)
            w /= total;

        return blend (moves, weights);
    }

    // Strokes the segment with rounded caps into a filled outline, so joined limbs overlap
    // smoothly.
    Path limb (Point<float> a, Point<float> b, float width)
    {
        Path centre, out;
        centre.startNewSubPath (a);
        centre.lineTo (b);
        PathStrokeType (width, PathStrokeType::curved, PathStrokeType::rounded).createStrokedPath (out, centre);
        return out;
    }

    std::vector<Path> figure (const Pose& pose)
    {
        // Figure-local space puts the hips at y = 0, and thighs and shins are each 58 px long.
        const auto hipL = Point<float> (-13.0f, 0.0f), hipR = Point<float> (13.0f, 0.0f);
        const auto kneeL = hipL + along (pose.thighL, 58.0f), kneeR = hipR + along (pose.thighR, 58.0f);
        const auto ankleL = kneeL + along (pose.shinL, 58.0f), ankleR = kneeR + along (pose.shinR, 58.0f);

        // stand on the lower foot
        const Point<float> origin { 100.0f + pose.sway, ground - jmax (ankleL.y, ankleR.y) };
        // Moves local points into the frame. The origin centres x on 100 plus sway and drops the
        // lower ankle (larger y) onto ground.
        auto at = [&] (Point<float> p) { return p + origin; };

        // 180° points up, so axis is (0, -1) at lean 0 and across is (1, 0), to the figure's
        // right.
        const auto axis = along (180.0f + pose.lean, 1.0f);
        const Point<float> across { -axis.y, axis.x };
        const auto neck = axis * 84.0f;
        const auto shoulderL = neck - axis * 8.0f - across * 25.0f;
        const auto shoulderR = neck - axis * 8.0f + across * 25.0f;
        const auto head = neck + axis * 27.0f + Point<float> (pose.headShift, 0.0f);

        const auto elbowL = shoulderL + along (pose.upperL, 40.0f), elbowR = shoulderR + along (pose.upperR, 40.0f);
        const auto handL = elbowL + along (pose.foreL, 36.0f), handR = elbowR + along (pose.foreR, 36.0f);

        std::vector<Path> parts;

        Path torso;
        // The waist sits 45% of the way from the hips to the neck, and the torso narrows there.
        const auto waist = neck * 0.45f;
        torso.startNewSubPath (at (shoulderL - axis * 2.0f));
        torso.lineTo (at (shoulderR - axis * 2.0f));
        torso.lineTo (at (waist + across * 16.0f));
        torso.lineTo (at (across * 22.0f - axis * 4.0f));
        torso.lineTo (at (across * -22.0f - axis * 4.0f));
        torso.lineTo (at (waist - across * 16.0f));
        torso.closeSubPath();
        parts.push_back (torso.createPathWithRoundedCorners (6.0f));

        parts.push_back (limb (at (neck), at (head), 13.0f));
        parts.push_back (circle (at (head), 19.5f));

        // ponytail swinging from the crown
        const auto crown = head + axis * 14.0f;
        const auto tip = crown + along (pose.tail + 30.0f, 30.0f);
        Path tail;
        tail.startNewSubPath (at (crown));
        tail.quadraticTo (at (crown + along (pose.tail + 40.0f, 14.0f)), at (tip));
        Path tailShape;
        PathStrokeType (11.0f, PathStrokeType::curved, PathStrokeType::rounded).createStrokedPath (tailShape, tail);
        parts.push_back (tailShape);

        parts.push_back (limb (at (hipL), at (kneeL), 22.0f));
        parts.push_back (limb (at (kneeL), at (ankleL), 17.0f));
        parts.push_back (limb (at (hipR), at (kneeR), 22.0f));
        parts.push_back (limb (at (kneeR), at (ankleR), 17.0f));
        // The feet point outward, left foot to the left and right foot to the right.
        parts.push_back (limb (at (ankleL), at (ankleL + Point<float> (-16.0f, 2.0f)), 12.0f));
        parts.push_back (limb (at (ankleR), at (ankleR + Point<float> (16.0f, 2.0f)), 12.0f));

        parts.push_back (limb (at (shoulderL), at (elbowL), 15.0f));
        parts.push_back (limb (at (elbowL), at (handL), 12.0f));
        parts.push_back (circle (at (handL), 7.5f));
        parts.push_back (limb (at (shoulderR), at (elbowR), 15.0f));
        parts.push_back (limb (at (elbowR), at (handR), 12.0f));
        parts.push_back (circle (at (handR), 7.5f));

        // keep outstretched hands inside the frame: shift the whole dancer,
        // which varies as smoothly as the pose does
        Rectangle<float> bounds;
        // bounds starts empty, so the first part's bounds seed the union.
        for (auto& p : parts)
            bounds = bounds.isEmpty() ? p.getBounds() : bounds.getUnion (p.getBounds());

        const auto margin = 1.0f;
        // A left edge at -5 gives shift 6, and a right edge at 205 in a 200-wide frame gives -6.
        auto shift = jmax (0.0f, margin - bounds.getX()) - jmax (0.0f, bounds.getRight() - ((float) frameW - margin));

        // If the dancer is wider than the frame minus its margins, no shift can fit both sides, so
        // the dancer is centred instead.
        if (bounds.getWidth() > (float) frameW - 2.0f * margin)
            shift = (float) frameW * 0.5f - bounds.getCentreX();

        for (auto& p : parts)
            p.applyTransform (AffineTransform::translation (shift, 0.0f));

        return parts;
    }
}

std::vector<uint8> silhouetteSheet()
{
    // The sheet is zero-filled, so only ink pixels need writing.
    std::vector<uint8> sheet ((size_t) AssetSizes::silhouetteSheetBytes, 0);

    for (int frame = 0; frame < frames; ++frame)
    {
        // maskOf renders the parts into an image read back as ARGB. Alpha 128 or more counts as
        // ink, which turns soft edges into a hard 0-or-ink mask.
        auto mask = maskOf (figure (poseAt (frame)), frameW, frameH);
        const Image::BitmapData bd (mask, Image::BitmapData::readOnly);
        // Frames are packed back to back, so frame n starts at n × frameW × frameH bytes.
        auto* out = sheet.data() + (size_t) frame * (size_t) (frameW * frameH);

        for (int y = 0; y < frameH; ++y)
            for (int x = 0; x < frameW; ++x)
                if (reinterpret_cast<const PixelARGB*> (bd.getPixelPointer (x, y))->getAlpha() >= 128)
                    out[y * frameW + x] = AssetSizes::silhouetteInk;
    }

    return sheet;
}

MemoryBlock zlibCompress (const std::vector<uint8>& bytes)
{
    // The compressor lives in an inner block so it is destroyed, and its stream finished, before
    // out is read.
    MemoryOutputStream out;

    {
        // window bits 0 selects zlib's default: a zlib (RFC 1950) stream, window 15
        GZIPCompressorOutputStream zipper (out, 9, 0);

        if (! zipper.write (bytes.data(), bytes.size()))
            throw std::runtime_error ("zlib compression failed");

        zipper.flush();
    }

    return out.getMemoryBlock();
}
}
