/*
 * Lists the sounds of a fixed table as menu lines and plays the one selected.
 */
#include "main/ui/debug/SoundMenu.h"

#include "elem/mud/resource/FindResource.h"
#include "elem/mud/sound/Sound.h"

namespace game {

namespace {

const char* const kSoundList[] = {"special/scottish"};

}  // namespace

SoundMenu::SoundMenu() : SubMenu("Test Sound...") {}

void SoundMenu::buildSubMenu() {
    for (const char* name : kSoundList)
        lineItem("%s", name)->setSelectCallback(playSoundCallback, nullptr);
    sortChildren();
}

void SoundMenu::playSoundCallback(mud::MenuItem* item, void*) {
    // The line's text doubles as the resource name, so changing the text changes what is looked
    // up; a sound not found plays nothing.
    twig::SoundDataResource* s = mud::findResource<twig::SoundDataResource>(item->getText());
    if (s != nullptr) mud::Sound::playAndRelease(s, 0, nullptr, bent::Vec3f(0.0f, 0.0f, 0.0f));
}

}  // namespace game
