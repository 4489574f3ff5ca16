#pragma once

#include <array>
#include <string>
#include <vector>

#include "gltf/GltfScene.h"

// The sample disc's figures: boxes on seven joints (hips, spine, head, two
// arms, two legs), each box rigid to its joint, with a marker "grip" at the
// right hand. Axes are the engine's (z up, y forward), 1 unit a metre. A
// character (makeFigure(style)) has rounded parts on the same joints
// instead: a body in its cloth, trousers and shoes, bare forearms and
// hands, a head with eyes, a nose and a mouth on the jaw, and what its look
// puts on the head; a carried child's pack is a leather bag with a flap, a
// pocket and straps.
//
// makeFigure() is the plain figure with two animations, "idle" (a sway of
// the spine, 2 s) and "walk" (legs and arms swinging, 1 s); the content
// file content/figure.res/figure.body is this scene as makefigure writes
// it. makeFigure(style) is a character: the same figure at a size and in
// colours, with a jaw bone, the markers "m_anchor" (between the feet, the
// body's origin) and "m_head" (the top of the head), and the clips the
// style names, by the animation registry's names (figureClipNames()). A
// character's torso joint is "spine0", with the chain "spine1", "spineEnd"
// and "pimmet_backpack_root" up its back to where a carried pack sits, and
// its marker "motion" at the origin carries the root motion of the clips
// that move the body themselves (the stilt strides, the attack's lunge).
namespace gltf {

// What a character wears on its head, beside its face: the children's
// hair, the middle child's cap, the grumbler's horns and ears.
enum class FigureLook { Plain, Ponytail, Cap, Buns, Horns };

struct FigureStyle {
    float size = 1.0f;
    std::array<float, 3> cloth{0.2f, 0.4f, 0.9f};
    std::array<float, 3> skin{0.9f, 0.7f, 0.5f};
    std::vector<std::string> clips;
    // Above 0, a child riding in a pack on the back of a character of this
    // size: the pack's bones "spine0", "spine1", "spineEnd" and
    // "pimmet_backpack_root" take the carrier's pose, the pack drawn on the
    // last, the child seated in it.
    float carrierSize = 0.0f;
    // A jet-pack tank on the back, on its own bone "tank" (which her
    // control folds away while she has no jumper).
    bool jetPack = false;
    // Stilts in both legs: "L_stilt_1"/"R_stilt_1" under the legs at the
    // top of each stilt, with "*_stilt_5" (above the tip, the section the
    // snap telescopes) and "*_stilt_6" (the tip) under it. At the bind pose
    // they are drawn up inside the legs; the "stilt_" clips push them out
    // below the feet and lift the hips onto them.
    bool stilts = false;
    // An enemy of the kit: the markers "m_gun" (a weapon's head across the
    // right hand), "m_fx" (the chest) and "mouth", and an "attack" that
    // brings the weapon down in front instead of the youngest's bite.
    bool henchman = false;
    // With henchman: the markers "L_hook" and "R_hook" (the hands) and
    // "m_eggcarton" (the hip).
    bool hooks = false;
    // The plain figure's boxes for a character's mesh (its joints, markers
    // and clips as a character's).
    bool boxes = false;
    // The hair's colour (a cap's, horns').
    std::array<float, 3> hair{0.3f, 0.18f, 0.1f};
    FigureLook look = FigureLook::Plain;
};

GltfScene makeFigure();
GltfScene makeFigure(const FigureStyle& style);
// Every clip a character can have.
const std::vector<std::string>& figureClipNames();

}  // namespace gltf
