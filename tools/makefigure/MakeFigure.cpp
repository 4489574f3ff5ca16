// Writes the sample disc's figures as glTF:
//   makefigure OUT.body      the plain figure (content/figure.res/figure.body)
//   makefigure --cast DIR    the characters under DIR/characters: for each,
//                            NAME.res/characters/NAME.body (the body) and
//                            NAME_anims.res/characters/NAME.body (its clips)
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "gltf/FigureGenerator.h"
#include "gltf/GltfWriter.h"

namespace {

struct Character {
    const char* name;
    gltf::FigureStyle style;
};

// The family of a child's own ability a clip belongs to: the eldest's
// stilts, the middle child's sidling, the carried child's life in the pack,
// the youngest's own moves ("hop" to "push_anim_reset" in the clip list);
// empty for the clips every child has.
std::string family(const std::string& c) {
    const std::vector<std::string>& all = gltf::figureClipNames();
    const auto first = std::find(all.begin(), all.end(), "hop");
    const auto last = std::find(first, all.end(), "push_anim_reset");
    if (last != all.end() && std::find(first, last + 1, c) != last + 1) return "youngest";
    static const char* const kHenchman[] = {"detect",        "attack_windup",   "defeat",
                                            "gloating",      "hit_flight_idle", "hit_wall",
                                            "hit_slump_idle"};
    for (const char* h : kHenchman)
        if (c == h) return "henchman";
    if (c.compare(0, 6, "stilt_") == 0) return "stilt_";
    if (c.compare(0, 6, "sidle_") == 0) return "sidle_";
    if (c.find("hidden") != std::string::npos || c == "grab" || c.compare(0, 7, "conduct") == 0 ||
        c == "fidget_9")
        return "pack";
    return "";
}

// Every clip but one, and but the families of the other children's own
// abilities.
std::vector<std::string> allClipsBut(const char* missing, const char* own = nullptr) {
    std::vector<std::string> clips;
    for (const std::string& c : gltf::figureClipNames()) {
        if (missing != nullptr && c == missing) continue;
        const std::string f = family(c);
        if (!f.empty() && (own == nullptr || f != own)) continue;
        clips.push_back(c);
    }
    return clips;
}

// The children, the carried youngest in her pack (lacking "ouch" on
// purpose) and the enemy that sleeps until the player comes near.
std::vector<Character> cast() {
    // The eldest, who carries the pack.
    constexpr float kEldest = 1.0f;
    // The pack's reach ends in one of its fitting fidgets, and the
    // conductor's reactions are two of them.
    std::vector<std::string> packClips = allClipsBut("ouch", "pack");
    packClips.insert(packClips.end(), {"fidget_2", "fidget_3"});
    gltf::FigureStyle pack{0.6f, {0.95f, 0.5f, 0.15f}, {0.95f, 0.75f, 0.6f}, packClips, kEldest};
    gltf::FigureStyle quessa{
        kEldest, {0.55f, 0.25f, 0.7f}, {0.9f, 0.7f, 0.5f}, allClipsBut(nullptr, "stilt_")};
    quessa.stilts = true;
    // The enemy of the kit, with every clip its missions play.
    gltf::FigureStyle grumbler{
        1.3f,
        {0.75f, 0.15f, 0.15f},
        {0.5f, 0.7f, 0.4f},
        {"idle", "walk", "run", "attack_1", "ouch", "wakeup", "detect", "attack_windup", "attack",
         "defeat", "gloating", "hit_flight_idle", "hit_wall", "hit_slump", "hit_slump_idle",
         "hit_getup",
         // The later kinds that wear its body.
         "sword_walk", "sword_run", "sword_idle", "sword_idle_1", "sword_idle_2", "sword_attack_1",
         "sword_attack_2", "sword_attack_3", "sword_hit_flight_idle", "sword_hit_wall",
         "sword_slump", "sword_hit_slump", "sword_hit_slump_idle", "sword_hit_getup"}};
    grumbler.henchman = true;
    // The finale's villain and his stage crew wear one figure with the
    // clips of the stage battle and of the wedding fight's five hiding
    // places ("gset1" to "gset5").
    std::vector<std::string> gruskClips = {"idle",
                                           "walk",
                                           "run",
                                           "ouch",
                                           "ouch_run",
                                           "wed_run",
                                           "wed_ouch_run",
                                           "wed_ouch_pose",
                                           "wed_strike_pose",
                                           "wed_pose_idle",
                                           "wed_pose_idle_2",
                                           "mirror_wed_strike_pose",
                                           "mirror_wed_pose_idle",
                                           "mirror_wed_pose_idle_2",
                                           "sidle_l",
                                           "sidle_r",
                                           "idle_1",
                                           "idle_2",
                                           "idle_3",
                                           "ouch_1",
                                           "ouch_2",
                                           "ouch_3",
                                           "trap_door_peek_l",
                                           "trap_door_peek_r",
                                           "trap_door_peek_vulnerable",
                                           "trap_door_peek_vulnerable_2",
                                           "trap_door_peek_vulnerable_3",
                                           "trap_door_peek_vulnerable_4",
                                           "trap_door_peek_vulnerable_5",
                                           "trap_door_ouch_hide"};
    for (int set = 1; set <= 5; ++set)
        for (const char* end : {"_peek", "_wave", "_duck", "_look", "_ouch"})
            gruskClips.push_back("gset" + std::to_string(set) + end);
    gltf::FigureStyle grusk{1.2f, {0.2f, 0.2f, 0.25f}, {0.85f, 0.75f, 0.6f}, gruskClips};
    grusk.henchman = true;
    // The yard's henchmen: the grumbler's build, hooks for hands, and the
    // clips of the blast, throw and panic kinds.
    gltf::FigureStyle yardhand = grumbler;
    yardhand.cloth = {0.3f, 0.3f, 0.65f};
    yardhand.clips.insert(yardhand.clips.end(), {"idle_1", "idle_2", "throw_left", "throw_right",
                                                 "crouch", "run_scared"});
    yardhand.hooks = true;
    // The hook bosses: the yard hand with the clips of the trap doors, the
    // side jumps and the close fight.
    gltf::FigureStyle hookboss = yardhand;
    hookboss.cloth = {0.45f, 0.2f, 0.15f};
    hookboss.clips.insert(hookboss.clips.end(),
                          {"trapdoor_up", "trapdoor_down", "attack_3", "jump", "jump_side_l",
                           "jump_side_r", "run_side_r", "attack_close_range", "gloat"});
    // The shooting gallery's hands: the yard hand in a red coat, with the
    // gallery's hiding, peeking, throwing and falling clips.
    gltf::FigureStyle galleryhand = yardhand;
    galleryhand.cloth = {0.7f, 0.2f, 0.2f};
    galleryhand.clips.insert(
        galleryhand.clips.end(),
        {"attack_2", "crouch_idle", "hide_idle", "crouch_peekup", "hide_peek_l", "hide_peek_r",
         "crouch_attack", "hide_jump_l_attack", "hide_jump_r_attack", "hide_surprise_l_attack",
         "hide_surprise_r_attack", "ouch_pop", "ouch_pop_2", "chase_ouch", "defeat_1", "defeat_2"});
    return {
        {"quessa", quessa},
        {"tobrek",
         {0.85f, {0.2f, 0.6f, 0.3f}, {0.85f, 0.65f, 0.45f}, allClipsBut(nullptr, "sidle_")}},
        {"pimmet",
         {0.6f,
          {0.9f, 0.8f, 0.2f},
          {0.95f, 0.75f, 0.6f},
          allClipsBut(nullptr, "youngest"),
          0.0f,
          true}},
        {"pimmetpack", pack},
        {"grumbler", grumbler},
        {"grusk", grusk},
        {"yardhand", yardhand},
        {"hookboss", hookboss},
        {"galleryhand", galleryhand},
    };
}

// What each character wears on its head, and in which colour: the eldest a
// ponytail, the middle child an orange cap, the youngest two buns (in the
// pack too), the grumbler horns and ears.
void dress(std::vector<Character>& characters) {
    const struct {
        const char* name;
        gltf::FigureLook look;
        std::array<float, 3> hair;
    } looks[] = {
        {"quessa", gltf::FigureLook::Ponytail, {0.35f, 0.17f, 0.07f}},
        {"tobrek", gltf::FigureLook::Cap, {0.95f, 0.45f, 0.08f}},
        {"pimmet", gltf::FigureLook::Buns, {0.45f, 0.25f, 0.1f}},
        {"pimmetpack", gltf::FigureLook::Buns, {0.45f, 0.25f, 0.1f}},
        {"grumbler", gltf::FigureLook::Horns, {0.9f, 0.85f, 0.7f}},
        {"grusk", gltf::FigureLook::Cap, {0.1f, 0.1f, 0.1f}},
        {"yardhand", gltf::FigureLook::Cap, {0.2f, 0.2f, 0.25f}},
        {"hookboss", gltf::FigureLook::Cap, {0.6f, 0.1f, 0.1f}},
        {"galleryhand", gltf::FigureLook::Cap, {0.9f, 0.8f, 0.2f}},
    };
    for (Character& c : characters)
        for (const auto& l : looks)
            if (std::strcmp(c.name, l.name) == 0) {
                c.style.look = l.look;
                c.style.hair = l.hair;
            }
}

bool write(const gltf::GltfScene& scene, const std::filesystem::path& path) {
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    std::string error;
    if (!gltf::writeGltf(scene, path.string(), &error)) {
        std::fprintf(stderr, "makefigure: %s\n", error.c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--cast") == 0) {
        const std::filesystem::path dir = std::filesystem::path(argv[2]) / "characters";
        std::vector<Character> characters = cast();
        dress(characters);
        for (const Character& c : characters) {
            const std::string n = c.name;
            gltf::FigureStyle bodyOnly = c.style;
            bodyOnly.clips.clear();
            if (!write(gltf::makeFigure(bodyOnly),
                       dir / (n + ".res") / "characters" / (n + ".body")) ||
                !write(gltf::makeFigure(c.style),
                       dir / (n + "_anims.res") / "characters" / (n + ".body")))
                return 1;
        }
        return 0;
    }
    if (argc != 2) {
        std::fprintf(stderr, "usage: makefigure OUT | makefigure --cast CONTENT\n");
        return 1;
    }
    return write(gltf::makeFigure(), argv[1]) ? 0 : 1;
}
