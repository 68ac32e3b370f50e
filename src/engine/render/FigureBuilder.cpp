/*
 * Turns a figure description into a list of coloured mesh parts placed in the world. Build picks
 * the proportions of the character, asks Evaluate for the joint angles, then walks from the hips
 * outwards: legs, torso, arms, head, hair. Evaluate gets angles for the target pose through
 * JointsOf and, during a blend, mixes them with the pose being left. The figure faces +x with y
 * up, so most joint angles turn in the x-y plane and z carries the left-right offsets. Parts go
 * through PartSink, which applies the shared world matrix. Nothing is kept between calls except
 * the constant table of proportions.
 */
#include "engine/render/FigureBuilder.h"

#include <cmath>

namespace engine::render {
namespace {

enum class HeadKind { Round, Block, Egg };
enum class HairKind { Short, Cap, Ponytail, TopHat };

// Proportions and colours of one character, in units before the style's scale. The table in Shape
// fills these fields by position, so adding or reordering a field means changing each row to
// match.
struct CharacterShape {
    float upperLeg, lowerLeg, legRadius, hipHalfWidth;
    float torsoLength, torsoWidth, torsoDepth;
    bool boxTorso;
    float upperArm, lowerArm, armRadius, shoulderHalfWidth;
    HeadKind head;
    float headRadius;
    HairKind hair;
    Color pants, shoes, hairColor, accent;
    float footLength;
};

// The returned reference points into a static table and stays valid for the life of the program.
const CharacterShape& Shape(int character) {
    static const CharacterShape shapes[FigureBuilder::CharacterCount] = {
        // A classic runner: even proportions, round head, short brown hair.
        {0.42f,
         0.42f,
         0.075f,
         0.1f,
         0.55f,
         0.34f,
         0.22f,
         false,
         0.3f,
         0.28f,
         0.062f,
         0.19f,
         HeadKind::Round,
         0.17f,
         HairKind::Short,
         {0.22f, 0.32f, 0.62f},
         {0.97f, 0.97f, 0.97f},
         {0.38f, 0.22f, 0.12f},
         {1, 1, 1},
         0.24f},
        // Tall and lanky: long limbs, a block head and a peaked cap.
        {0.5f,
         0.5f,
         0.062f,
         0.09f,
         0.62f,
         0.3f,
         0.18f,
         true,
         0.34f,
         0.32f,
         0.054f,
         0.18f,
         HeadKind::Block,
         0.15f,
         HairKind::Cap,
         {0.24f, 0.25f, 0.3f},
         {0.9f, 0.15f, 0.15f},
         {1.0f, 0.78f, 0.1f},
         {0.15f, 0.45f, 0.95f},
         0.26f},
        // Short and stocky: big round head with a ponytail.
        {0.29f,
         0.29f,
         0.092f,
         0.12f,
         0.48f,
         0.42f,
         0.3f,
         false,
         0.25f,
         0.22f,
         0.075f,
         0.23f,
         HeadKind::Round,
         0.23f,
         HairKind::Ponytail,
         {0.2f, 0.6f, 0.3f},
         {1.0f, 0.85f, 0.1f},
         {0.12f, 0.1f, 0.1f},
         {1.0f, 0.35f, 0.65f},
         0.22f},
        // The gentleman: egg-shaped head under a top hat.
        {0.44f,
         0.44f,
         0.07f,
         0.1f,
         0.55f,
         0.36f,
         0.26f,
         false,
         0.3f,
         0.3f,
         0.06f,
         0.2f,
         HeadKind::Egg,
         0.18f,
         HairKind::TopHat,
         {0.48f, 0.3f, 0.7f},
         {0.12f, 0.12f, 0.14f},
         {0.1f, 0.1f, 0.12f},
         {0.9f, 0.15f, 0.2f},
         0.25f},
    };
    // An index outside the table falls back to the first character instead of reading past the
    // array.
    if (character < 0 || character >= FigureBuilder::CharacterCount) character = 0;
    return shapes[character];
}

constexpr float TwoPi = 2.0f * Mathf::PI;

// Direction of a limb at the given angle: straight down at 0, forward (+x) for positive angles.
Vector3 LimbDir(float degrees) {
    float a = degrees * Mathf::Deg2Rad;
    return {std::sin(a), -std::cos(a), 0};
}
// Counterpart of LimbDir for parts that point upwards: straight up at 0, tipping towards +x for
// positive angles, so 90 gives (1, 0, 0).
Vector3 UpDir(float degrees) {
    float a = degrees * Mathf::Deg2Rad;
    return {std::sin(a), std::cos(a), 0};
}
// The angle is negated because a positive turn about +z would tip up towards -x. With the sign
// flipped, PitchRot(a) carries the up axis onto UpDir(a), which lets the torso and head share one
// angle for position and rotation.
Quaternion PitchRot(float forwardDegrees) {
    return Quaternion::AngleAxis(-forwardDegrees, Vector3::forward());
}

// Collects parts for Build. It holds a reference to the caller's vector, so it must not outlive
// it, and appends without clearing what is already there.
struct PartSink {
    std::vector<FigurePart>& out;
    Matrix4 toWorld;

    void Add(MeshKind kind, const Matrix4& local, const Color& color, bool torso = false,
             bool detail = false) {
        out.push_back({kind, toWorld * local, color, torso, detail});
    }
    // A rounded limb from a to b; the ends reach a little past the joints so the limbs join up.
    void Segment(const Vector3& a, const Vector3& b, float radius, const Color& color, bool torso = false) {
        // The scale treats the capsule mesh as one unit wide and two tall, so sy is half the
        // finished length. An upper leg of 0.42 with radius 0.075 gives 0.21 + 0.0375 = 0.2475, a
        // capsule 0.495 long that passes each joint by half a radius.
        Vector3 d = b - a;
        float len = d.magnitude();
        // Two joints at the same spot have no direction; the identity rotation avoids a division
        // by zero.
        Quaternion rot =
            len > 1e-5f ? Quaternion::FromToRotation(Vector3::up(), d / len) : Quaternion::identity();
        // The lower bound of one radius keeps a very short limb round instead of letting it
        // flatten into a disc.
        float sy = std::max(len * 0.5f + radius * 0.5f, radius);
        Add(MeshKind::Capsule, Matrix4::TRS((a + b) * 0.5f, rot, {radius * 2, sy, radius * 2}), color, torso);
    }
    void Ball(const Vector3& c, float radius, const Color& color) {
        Add(MeshKind::Sphere, Matrix4::TRS(c, Quaternion::identity(), Vector3::one() * (radius * 2)), color);
    }
};

// The animator's style number for the dance pole ("PoleType" 1); 0 is the fireman's slide.
constexpr int kPoleDance = 1;

// Hung from one hand high on the pole, the other arm and leg flung back, the near leg hooked round it.
FigureJoints PoleDanceJoints(float phase) {
    // Infinity minus its own floor is NaN, which would spread through the sine into the joints and
    // then the matrices.
    if (!std::isfinite(phase)) phase = 0.0f;
    const float th = (phase - std::floor(phase)) * TwoPi;
    // Joints not assigned below keep the defaults of FigureJoints. Index 0 is the limb on the -z
    // side, index 1 the one on the +z side, as Build lays them out.
    FigureJoints j;
    j.lean = -14;
    j.headPitch = -18;
    j.bodyPitch = 6 * std::sin(th);
    j.hipX = -0.04f;
    j.shoulder[0] = 176, j.elbow[0] = 6, j.spread[0] = 4;
    j.shoulder[1] = -105 + 12 * std::sin(th), j.elbow[1] = 12, j.spread[1] = 28;
    j.thigh[0] = 82, j.knee[0] = 115;
    j.thigh[1] = -38 + 8 * std::sin(th), j.knee[1] = 6;
    return j;
}

// The variant matters for the pole alone; other kinds ignore it, and a pole variant other than
// kPoleDance gets the slide from PoseJoints.
FigureJoints JointsOf(PoseKind kind, float phase, int variant) {
    if (kind == PoseKind::Pole && variant == kPoleDance) return PoleDanceJoints(phase);
    return FigureBuilder::PoseJoints(kind, phase);
}

}  // namespace

FigureJoints FigureJoints::Lerp(const FigureJoints& a, const FigureJoints& b, float t) {
    // Clamping keeps the result between the two poses, so a blend can't overshoot into impossible
    // joints.
    t = Mathf::Clamp01(t);
    auto l = [t](float x, float y) { return x + (y - x) * t; };
    FigureJoints r;
    r.hipX = l(a.hipX, b.hipX);
    r.hipY = l(a.hipY, b.hipY);
    // Pitch may wrap (flips); take the short way round.
    r.bodyPitch = a.bodyPitch + Mathf::DeltaAngle(a.bodyPitch, b.bodyPitch) * t;
    // The remaining angles blend by plain value, not by the shortest turn. A shoulder going from
    // 150 to -40 passes 55 halfway, down the front of the body; the shortest turn would pass 235
    // and swing it behind the back.
    r.lean = l(a.lean, b.lean);
    r.headPitch = l(a.headPitch, b.headPitch);
    for (int i = 0; i < 2; ++i) {
        r.thigh[i] = l(a.thigh[i], b.thigh[i]);
        r.knee[i] = l(a.knee[i], b.knee[i]);
        r.shoulder[i] = l(a.shoulder[i], b.shoulder[i]);
        r.elbow[i] = l(a.elbow[i], b.elbow[i]);
        r.spread[i] = l(a.spread[i], b.spread[i]);
    }
    return r;
}

FigureJoints FigureBuilder::PoseJoints(PoseKind kind, float phase) {
    if (!std::isfinite(phase)) phase = 0.0f;
    // Keeps the fractional part, so 1.25 and -0.75 both become 0.25. Jump and DoubleJump use phase
    // directly and rely on it lying between 0 and 1.
    phase -= std::floor(phase);
    const float th = phase * TwoPi;
    FigureJoints j;
    // Sets a left-right pair of joints: a goes to the -z side, b to the +z side.
    auto both = [](float(&v)[2], float a, float b) {
        v[0] = a;
        v[1] = b;
    };
    // A kind without a case here would return the default joints. Angles are in degrees; hipX and
    // hipY are fractions of the leg length, so one pose suits short and tall characters.
    switch (kind) {
        case PoseKind::Idle:
            j.hipY = -0.01f + 0.01f * std::sin(th);
            j.lean = 2;
            both(j.knee, 4, 6);
            both(j.thigh, 2, -2);
            both(j.shoulder, 6 + 3 * std::sin(th), -4 - 3 * std::sin(th));
            both(j.elbow, 14, 10);
            both(j.spread, 8, 8);
            break;
        case PoseKind::Run:
        case PoseKind::AirBoots: {
            bool boots = kind == PoseKind::AirBoots;
            j.lean = boots ? 24 : 14;
            // The absolute cosine peaks twice per cycle, one bob for each step. The hips are
            // highest, at -0.01, when the thighs pass each other, and lowest, at -0.06, when the
            // legs are furthest apart.
            j.hipY = boots ? 0.0f : -0.06f + 0.05f * std::fabs(std::cos(th));
            for (int i = 0; i < 2; ++i) {
                // Half a cycle between the two sides makes the legs alternate.
                float ph = th + float(i) * Mathf::PI;
                // The thigh swings between -30 and 58 degrees, centred forward of vertical.
                j.thigh[i] = 14 + 44 * std::sin(ph);
                // The bend runs from 20 to 90 degrees. The 0.6 radian lead makes the knee reach
                // its extremes a little before the thigh reaches its own, so the two don't move in
                // lockstep.
                j.knee[i] = 20 + 70 * (0.5f - 0.5f * std::sin(ph + 0.6f));
                if (boots) {
                    j.shoulder[i] = -55 + 8 * std::sin(ph);
                    j.elbow[i] = 15;
                    j.spread[i] = 20;
                } else {
                    // The minus sign swings the arm against the leg on its own side, as in a
                    // natural run.
                    j.shoulder[i] = -40 * std::sin(ph);
                    j.elbow[i] = 85;
                    j.spread[i] = 6;
                }
            }
            break;
        }
        case PoseKind::Jump:
            // Leading knee up, trailing leg back, one arm reaching forward and one swung back.
            j.lean = 10;
            j.hipY = 0.02f * std::sin(th);
            // This uses phase itself, not a sine: the leading thigh sinks from 65 towards 55
            // degrees and returns to 65 at once when phase wraps.
            both(j.thigh, 65 - 10 * phase, -25);
            both(j.knee, 80, 45);
            both(j.shoulder, -35, 145);
            both(j.elbow, 25, 30);
            both(j.spread, 18, 18);
            break;
        case PoseKind::DoubleJump:
            j.lean = 25;
            // One full forward turn per cycle. The wrap from 360 to 0 doesn't show, since both are
            // the same rotation; Lerp's short way round depends on this too.
            j.bodyPitch = 360.0f * phase;
            both(j.thigh, 110, 100);
            both(j.knee, 135, 140);
            both(j.shoulder, 70, 60);
            both(j.elbow, 80, 90);
            both(j.spread, 10, 10);
            break;
        case PoseKind::WallClimb:
        case PoseKind::Ladder: {
            bool ladder = kind == PoseKind::Ladder;
            j.lean = ladder ? 0 : 6;
            for (int i = 0; i < 2; ++i) {
                // The two sides move in opposition. On a ladder, s = 1 raises the shoulder to 170
                // and opens the elbow to 20 while the thigh drops to 20; the other side, at s =
                // -1, has its arm at 120 and its thigh up at 80. The reaching arm thus pairs with
                // the opposite raised knee.
                float s = std::sin(th + float(i) * Mathf::PI);
                j.shoulder[i] = (ladder ? 145 : 165) + (ladder ? 25 : 15) * s;
                j.elbow[i] = (ladder ? 45 : 30) - 25 * s;
                j.thigh[i] = 50 - 30 * s;
                j.knee[i] = 85 - 20 * s;
                j.spread[i] = 12;
            }
            break;
        }
        case PoseKind::WallSlide:
            j.lean = -6;
            j.hipY = -0.05f;
            both(j.shoulder, 150 + 4 * std::sin(th * 2), 100);
            both(j.elbow, 20, 35);
            both(j.thigh, 38, 15);
            both(j.knee, 55, 30);
            both(j.spread, 14, 10);
            break;
        case PoseKind::Slide:
            // The whole body tips back by 55 degrees. The head pitch of 35 brings the head most of
            // the way up again, leaving it 20 degrees behind upright.
            j.bodyPitch = -55;
            // With legs of 0.84 and a foot height of 0.08, the hips drop from 0.92 to about 0.33.
            j.hipY = -0.7f;
            j.headPitch = 35;
            both(j.thigh, 82, 60);
            both(j.knee, 6, 50);
            both(j.shoulder, -45, 40);
            both(j.elbow, 10, 40);
            both(j.spread, 20, 10);
            break;
        case PoseKind::Dance:
            j.hipX = 0.05f * std::sin(th);
            // Doubling the angle gives two bounces for each sideways sway of the hips.
            j.hipY = -0.05f + 0.04f * std::sin(th * 2);
            j.headPitch = 10 * std::sin(th * 2);
            j.lean = 5 * std::sin(th);
            // The half-cycle shift raises one arm while the other falls: at a quarter cycle they
            // stand at 180 and -10.
            both(j.shoulder, 150 + 30 * std::sin(th), 30 + 40 * std::sin(th + Mathf::PI));
            both(j.elbow, 40, 80);
            both(j.spread, 35 + 20 * std::sin(th), 25);
            both(j.thigh, 15 * std::sin(th), -10 * std::sin(th));
            both(j.knee, 20 + 20 * std::sin(th), 20 - 15 * std::sin(th));
            break;
        case PoseKind::Cry:
            j.lean = 16;
            j.headPitch = 30;
            // Four small dips per cycle make the sobs quicker than the pose's own loop.
            j.hipY = -0.02f + 0.012f * std::sin(th * 4);
            both(j.shoulder, 128, 132);
            both(j.elbow, 132, 128);
            both(j.spread, 12, 12);
            both(j.thigh, 6, 0);
            both(j.knee, 12, 10);
            break;
        case PoseKind::Swing:
            // The ride holds the body well below the bar; the figure rises so its hands reach it.
            j.hipY = 0.8f;
            j.bodyPitch = 30 * std::sin(th);
            both(j.shoulder, 176, 172);
            both(j.elbow, 4, 8);
            both(j.thigh, 25 + 20 * std::sin(th), 20 + 20 * std::sin(th));
            both(j.knee, 35, 45);
            both(j.spread, 8, 8);
            break;
        case PoseKind::Rope:
            j.lean = -4;
            j.bodyPitch = 8 * std::sin(th);
            both(j.shoulder, 172, 150);
            both(j.elbow, 15, 40);
            both(j.thigh, 45, 25);
            both(j.knee, 70, 90);
            both(j.spread, 4, 4);
            break;
        case PoseKind::Pole:
            // The slide down the pole. JointsOf handles the dance before it gets here.
            j.lean = 4;
            j.bodyPitch = 5 * std::sin(th);
            both(j.shoulder, 150, 120);
            both(j.elbow, 40, 60);
            both(j.thigh, 62, 32);
            both(j.knee, 90, 62);
            both(j.spread, 4, 4);
            break;
        case PoseKind::Zipline:
            j.bodyPitch = 6 * std::sin(th);
            both(j.shoulder, 170, 168);
            both(j.elbow, 10, 12);
            both(j.spread, 10, 10);
            both(j.thigh, 58, 50);
            both(j.knee, 48, 40);
            break;
        case PoseKind::Finish:
            // The absolute sine gives two hops per cycle and keeps the hips from sinking below
            // standing height. The thigh and knee on the -z side bend in the same rhythm.
            j.hipY = 0.08f * std::fabs(std::sin(th));
            j.headPitch = -12;
            both(j.shoulder, 165, 165);
            both(j.elbow, 12, 12);
            both(j.spread, 35, 35);
            both(j.thigh, 8 * std::fabs(std::sin(th)), 0);
            both(j.knee, 16 * std::fabs(std::sin(th)), 4);
            break;
    }
    return j;
}

FigureJoints FigureBuilder::Evaluate(const FigurePose& pose) {
    // A blend that isn't finite counts as finished, which shows the target pose.
    float blend = std::isfinite(pose.blend) ? Mathf::Clamp01(pose.blend) : 1.0f;
    FigureJoints to = JointsOf(pose.kind, pose.phase, pose.variant);
    // With the blend complete, the pose being left has no weight, so it isn't evaluated.
    if (blend >= 1.0f) return to;
    return FigureJoints::Lerp(PoseJoints(pose.fromKind, pose.fromPhase), to, blend);
}

// Appends the parts to out without clearing it, so several figures can share one list.
void FigureBuilder::Build(const FigureDesc& figure, std::vector<FigurePart>& out) {
    const FigureStyle& st = figure.style;
    const CharacterShape& s = Shape(st.character);
    const FigureJoints j = Evaluate(figure.pose);
    // A zero scale would collapse the figure and a negative one would mirror it, so those and
    // non-finite values become 1.
    float scale = (std::isfinite(st.scale) && st.scale > 0) ? st.scale : 1.0f;

    const float footHeight = 0.08f;
    const float legLength = s.upperLeg + s.lowerLeg;
    // Standing height is the straight leg plus the foot, which puts the feet near the root's
    // origin. The first character's hips are at 0.42 + 0.42 + 0.08 = 0.92; a hipY of -0.05 lowers
    // them by 0.042.
    const Vector3 hips{j.hipX * legLength, legLength + footHeight + j.hipY * legLength, 0};
    // Read from the right: move the hips to the origin, turn, move them back. The body therefore
    // spins about its hips, not its feet.
    Matrix4 pitch =
        Matrix4::Translate(hips) * Matrix4::Rotate(PitchRot(j.bodyPitch)) * Matrix4::Translate(-hips);
    // The order matters. The pitch comes first, in unscaled units like the hips it turns about;
    // scaling then works from the root's origin, so a larger figure grows up from the ground; the
    // root places it last.
    PartSink sink{out, figure.root * Matrix4::Scale(Vector3::one() * scale) * pitch};

    const Color skin = st.skinColor;
    const Color shirt = st.shirtColor;

    // Legs and feet.
    for (int i = 0; i < 2; ++i) {
        float side = i == 0 ? -1.0f : 1.0f;
        Vector3 hip = hips + Vector3{0, 0, side * s.hipHalfWidth};
        Vector3 knee = hip + LimbDir(j.thigh[i]) * s.upperLeg;
        // Subtracting the knee bend folds the shin backwards: a thigh at 80 with a knee of 105
        // gives a shin at -25, pointing slightly behind the knee.
        float shin = j.thigh[i] - j.knee[i];
        Vector3 ankle = knee + LimbDir(shin) * s.lowerLeg;
        sink.Segment(hip, knee, s.legRadius, s.pants);
        sink.Segment(knee, ankle, s.legRadius * 0.88f, s.pants);
        Vector3 fwd = UpDir(shin + 90.0f);
        Vector3 footCentre = ankle + fwd * (s.footLength * 0.28f) + LimbDir(shin) * (footHeight * 0.45f);
        sink.Add(MeshKind::Box,
                 Matrix4::TRS(footCentre, PitchRot(shin), {s.footLength, footHeight, s.legRadius * 2.1f}),
                 s.shoes);
        // The test looks at the target kind and not at the blend, so the boots appear as soon as a
        // blend into this pose starts and vanish as soon as one out of it does.
        if (figure.pose.kind == PoseKind::AirBoots) {
            // The air boots: a chunky boot round the foot and ankle with a glowing jet under the sole.
            const Color boot{0.2f, 0.75f, 0.95f, 1};
            const Color jet{1.0f, 0.62f, 0.15f, 1};
            // The negative factor shifts the boot back up the shin, so it wraps the ankle as well
            // as the foot.
            Vector3 bootCentre = footCentre + LimbDir(shin) * (-footHeight * 0.6f);
            sink.Add(MeshKind::Box,
                     Matrix4::TRS(bootCentre, PitchRot(shin),
                                  {s.footLength * 1.15f, footHeight * 2.6f, s.legRadius * 2.6f}),
                     boot);
            sink.Add(MeshKind::Sphere,
                     Matrix4::TRS(footCentre + LimbDir(shin) * (footHeight * 1.6f), Quaternion::identity(),
                                  Vector3::one() * (s.legRadius * 1.8f)),
                     jet);
        }
    }

    // Torso, from the hips to the neck.
    Vector3 torsoUp = UpDir(j.lean);
    // Lean moves the torso, arms and head but leaves the legs alone, unlike bodyPitch, which is
    // already in the sink's matrix and turns the whole figure.
    Vector3 neck = hips + torsoUp * s.torsoLength;
    Vector3 torsoCentre = hips + torsoUp * (s.torsoLength * 0.5f);
    // The height factors differ because the capsule is two units tall, as in Segment, and the box
    // one. Both overlap the neck and hips slightly: 1.08 torso lengths for the box, 2 * 0.56 =
    // 1.12 for the capsule.
    if (s.boxTorso)
        sink.Add(
            MeshKind::Box,
            Matrix4::TRS(torsoCentre, PitchRot(j.lean), {s.torsoDepth, s.torsoLength * 1.08f, s.torsoWidth}),
            shirt, true);
    else
        sink.Add(
            MeshKind::Capsule,
            Matrix4::TRS(torsoCentre, PitchRot(j.lean), {s.torsoDepth, s.torsoLength * 0.56f, s.torsoWidth}),
            shirt, true);
    // A belt line keeps shirt and trousers apart from the side.
    sink.Add(MeshKind::Capsule,
             Matrix4::TRS(hips + torsoUp * 0.03f, PitchRot(j.lean),
                          {s.torsoDepth * 1.02f, 0.07f, s.torsoWidth * 0.98f}),
             s.pants);

    // Arms: upper arm in the shirt, forearm and hand bare.
    for (int i = 0; i < 2; ++i) {
        float side = i == 0 ? -1.0f : 1.0f;
        // The shoulders sit a little below the neck along the leaning torso and are set apart
        // along z.
        Vector3 shoulder = neck - torsoUp * 0.07f + Vector3{0, 0, side * s.shoulderHalfWidth};
        float spread = j.spread[i] * Mathf::Deg2Rad;
        // Tilts a limb direction out of the x-y plane by the spread. The side's sign sends both
        // arms outwards: a spread of 20 degrees moves the elbow of a 0.3 upper arm about 0.1
        // sideways. The result has unit length by construction, so normalizing just removes
        // rounding.
        auto dir3 = [&](float deg) {
            Vector3 d = LimbDir(deg);
            return Vector3{d.x * std::cos(spread), d.y * std::cos(spread), side * std::sin(spread)}
                .normalized();
        };
        float upper = j.lean + j.shoulder[i];
        Vector3 elbow = shoulder + dir3(upper) * s.upperArm;
        // The elbow bend is added where the knee's was subtracted, so forearms fold forwards.
        // Sharing the spread keeps the forearm going outwards in line with the upper arm.
        Vector3 lowerDir = dir3(upper + j.elbow[i]);
        Vector3 wrist = elbow + lowerDir * s.lowerArm;
        // Sleeves are cut from the shirt's own cloth, texture and all.
        sink.Segment(shoulder, elbow, s.armRadius * 1.08f, shirt, true);
        sink.Segment(elbow, wrist, s.armRadius * 0.9f, skin);
        // The hand's centre lies just past the wrist along the forearm, so the ball caps the limb
        // and hides its end.
        sink.Ball(wrist + lowerDir * (s.armRadius * 0.7f), s.armRadius * 1.25f, skin);
    }

    // Head and its hair or hat, in a frame centred on the head.
    float headAngle = j.lean + j.headPitch;
    Vector3 headUp = UpDir(headAngle);
    float r = s.headRadius;
    // Must agree with the egg's 2.5r height below; it also sets how high the top hat sits.
    float headHalfHeight = s.head == HeadKind::Egg ? r * 1.25f : r;
    // Raising the centre by half the head's height keeps the chin near the neck whatever the
    // head's size.
    Vector3 headCentre = neck + torsoUp * 0.035f + headUp * headHalfHeight;
    // In this frame +x is the face and +y the crown. Features are placed in multiples of r and
    // follow the head's tilt by themselves.
    Matrix4 head = Matrix4::TRS(headCentre, PitchRot(headAngle), Vector3::one());
    auto local = [&](Vector3 p, Quaternion q, Vector3 sc) { return head * Matrix4::TRS(p, q, sc); };
    const Quaternion id = Quaternion::identity();
    // Reaches from inside the torso to above the neck point, which closes the gap under the head.
    sink.Segment(neck - torsoUp * 0.04f, neck + torsoUp * 0.06f, s.armRadius * 0.95f, skin);

    // How far forward the face lies, used to place the eyes and nose; a head shape may adjust it.
    float faceX = r;
    switch (s.head) {
        case HeadKind::Round:
            sink.Add(MeshKind::Sphere, local({}, id, Vector3::one() * (2 * r)), skin);
            break;
        case HeadKind::Block:
            sink.Add(MeshKind::Box, local({}, id, {2 * r, 2.1f * r, 2 * r}), skin);
            faceX = r * 1.0f;
            break;
        case HeadKind::Egg:
            sink.Add(MeshKind::Sphere, local({}, id, {2 * r, 2.5f * r, 2 * r}), skin);
            faceX = r * 0.98f;
            break;
    }
    const Color eye{0.08f, 0.08f, 0.1f};
    for (float side : {-1.0f, 1.0f})
        sink.Add(MeshKind::Sphere,
                 local({faceX * 0.86f, r * 0.18f, side * r * 0.42f}, id, Vector3::one() * (r * 0.26f)), eye,
                 false, true);
    // A little nose reads the facing direction from the side.
    sink.Add(MeshKind::Sphere, local({faceX * 0.98f, -r * 0.08f, 0}, id, Vector3::one() * (r * 0.3f)),
             Color{skin.r * 0.92f, skin.g * 0.82f, skin.b * 0.78f, 1}, false, true);

    switch (s.hair) {
        // The hair is a slightly larger ball moved back and up. Its front ends at -0.16r + 1.03r =
        // 0.87r, behind the face at r, while its back reaches 1.19r and covers the head.
        case HairKind::Short:
            sink.Add(MeshKind::Sphere,
                     local({-r * 0.16f, r * 0.16f, 0}, id, {2.06f * r, 1.92f * r, 2.1f * r}), s.hairColor);
            break;
        case HairKind::Cap:
            // The cap's underside is at 0.99r, just below the block head's top at 1.05r, so no gap
            // shows between them.
            sink.Add(MeshKind::Box, local({0, r * 1.2f, 0}, id, {2.1f * r, 0.42f * r, 2.1f * r}),
                     s.hairColor);
            // The peak spans 0.9r to 1.8r in front and starts inside the cap, whose front is at
            // 1.05r.
            sink.Add(MeshKind::Box, local({r * 1.35f, r * 1.02f, 0}, id, {0.9f * r, 0.1f * r, 1.9f * r}),
                     s.accent);
            break;
        case HairKind::Ponytail:
            sink.Add(MeshKind::Sphere,
                     local({-r * 0.14f, r * 0.18f, 0}, id, {2.04f * r, 1.9f * r, 2.08f * r}), s.hairColor);
            // The tail is centred behind the hair ball's back at 1.16r less a small overlap, so
            // the two stay joined; the accent ball above it serves as the tie.
            sink.Add(MeshKind::Sphere, local({-r * 1.12f, r * 0.2f, 0}, id, Vector3::one() * (0.85f * r)),
                     s.hairColor);
            sink.Add(MeshKind::Sphere, local({-r * 0.98f, r * 0.42f, 0}, id, Vector3::one() * (0.36f * r)),
                     s.accent);
            break;
        case HairKind::TopHat: {
            // The brim sits below the top of the head, so the crown of the hat hides the part that
            // sticks through.
            float base = headHalfHeight * 0.86f;
            sink.Add(MeshKind::Cylinder, local({0, base, 0}, id, {2.6f * r, 0.05f * r, 2.6f * r}),
                     s.hairColor);
            // With the cylinder taken as two units tall, this spans 0.02r to 1.34r above the base
            // and so begins inside the brim, which ends at 0.05r.
            sink.Add(MeshKind::Cylinder, local({0, base + r * 0.68f, 0}, id, {1.6f * r, 0.66f * r, 1.6f * r}),
                     s.hairColor);
            // The band is slightly wider than the crown, 1.64r against 1.6r, so its colour isn't
            // buried in the hat.
            sink.Add(MeshKind::Cylinder,
                     local({0, base + r * 0.2f, 0}, id, {1.64f * r, 0.14f * r, 1.64f * r}), s.accent);
            break;
        }
    }
}

}  // namespace engine::render
