#pragma once

// The disc reader's state as the game sees it: while the disc is not
// usable the game draws the drive's message instead of its frames and the
// levels, menus and timers hold still.

// 1 while the disc is not usable (set by checkDiscCover), else 0.
extern int discCoverOpened;
// 1 while the sounds are paused for a disc message.
extern int s_soundsPausedFromDiscError;
// The music volume before a blocking read's disc message; -100 none.
extern float s_currentMusicVolume;

namespace game {

// The disc message for a drive status and language; null for status 0.
const wchar_t* discMessage(int status, int language);

}  // namespace game

// True when the disc is usable; sets discCoverOpened otherwise.
bool checkDiscCover();
// One frame with the drive's message (tests the reset button first, unless
// the drive failed for good).
void displayDiscCoverErrorMessage();
// The same from a blocking read: the sounds pause and the music is silenced
// until recoverFromDisplayDiscCoverErrorMessage.
void callDisplayDiscCoverErrorMessage();
void recoverFromDisplayDiscCoverErrorMessage();
