/*
 * Turns the drive status into what the player sees and hears while the disc cannot be used.
 * checkDiscCover polls the status into discCoverOpened, and displayDiscCoverErrorMessage draws one
 * frame with the text that discMessage picks by status and language. A blocking read goes through
 * callDisplayDiscCoverErrorMessage instead, which also pauses the sounds and parks the music
 * volume in s_currentMusicVolume. Such a run of frames has to end with
 * recoverFromDisplayDiscCoverErrorMessage, which puts the volume back.
 */
#include "main/services/DiscCover.h"

#include "elem/bent/gamecube/Disk.h"
#include "elem/mud/sound/DynamicMusic.h"
#include "elem/mud/sound/Sound.h"
#include "main/services/CheckResetTask.h"
#include "main/services/FullScreenText.h"
#include "main/services/Localization.h"
#include "main/services/TitleOptions.h"

int discCoverOpened = 0;
int s_soundsPausedFromDiscError = 0;
float s_currentMusicVolume = -100.0f;

namespace {

// Must equal the initial value of s_currentMusicVolume, or the first error frame would take that
// value for a saved volume and skip the save.
constexpr float kNoSavedVolume = -100.0f;

// The disc messages by language (0 English, 1 French, 2 Spanish, 3 Italian,
// 4 German) and drive status 1-5.
const wchar_t* const kDiscMessages[5][5] = {
    {
        L"The Disc Cover is open.  If you want to continue the game, please close the Disc Cover.",
        L"Please insert the Quovel Tandrel's Dolorama Game Disc.",
        L"Please insert the Quovel Tandrel's Dolorama Game Disc.",
        L"The Game Disc could not be read.  Please\nread the Nintendo GameCube\nInstruction "
        L"Booklet\nfor more information.",
        L"An error has occurred.\nTurn the power off and refer to the\nNintendo GameCube "
        L"Instruction Booklet\nfor further instructions.",
    },
    {
        L"Le couvercle est ouvert. Pour continuer à jouer, veuillez fermer le couvercle.",
        L"Veuillez insérer le disque Dolorama - d'après Quovel Tandrel.",
        L"Veuillez insérer le disque Dolorama - d'après Quovel Tandrel.",
        L"La lecture du disque a échoué. Veuillez vous référer au manuel d'instructions Nintendo "
        L"GameCube pour de plus amples informations.",
        L"Une erreur est survenue. Eteignez la console et référez-vous au manuel d'instructions "
        L"Nintendo GameCube pour de plus amples informations.",
    },
    {
        L"La tapa está abierta. Si quieres seguir jugando, debes cerrar la tapa.",
        L"Coloca el disco de Dolorama de Quovel Tandrel.",
        L"Coloca el disco de Dolorama de Quovel Tandrel.",
        L"No se puede leer el disco. Consulta el manual de instrucciones de Nintendo GameCube para "
        L"obtener más información.",
        L"Se ha producido un error. Apaga la consola y consulta el manual de instrucciones de "
        L"Nintendo GameCube para obtener más información.",
    },
    {
        L"Il coperchio del disco è aperto. Chiudi il \ncoperchio del disco se vuoi proseguire nel "
        L"gioco \nQuovel Tandrel's Dolorama.",
        L"Inserisci il disco di gioco Quovel Tandrel's Dolorama.",
        L"Questo non è il disco di gioco Quovel Tandrel's Dolorama. Inserisci il \ndisco di gioco "
        L"Quovel Tandrel's Dolorama.",
        L"Impossibile leggere il disco di gioco. Per ulteriori indicazioni\nconsulta il manuale di "
        L"istruzioni del Nintendo GameCube.",
        L"Si è verificato un errore. Spegni\ne consulta il manuale d'istruzioni\ndel Nintendo "
        L"GameCube per ulteriori indicazioni.",
    },
    {
        L"Der Disc-Deckel ist geöffnet. Bitte schließe \nden Disc-Deckel, um mit Quovel Tandrel's "
        L"Dolorama fortzufahren.",
        L"Bitte lege die Quovel Tandrel's Dolorama-Disc ein.",
        L"Das ist nicht die Quovel Tandrel's Dolorama-Disc. Bitte lege die \nQuovel Tandrel's "
        L"Dolorama-Disc ein.",
        L"Game Disc kann nicht gelesen werden. \nBitte lies die Bedienungsanleitung des "
        L"Nintendo\nGameCube, um weitere Informationen zu erhalten.",
        L"Ein Fehler ist aufgetreten. Bitte schalte den \nNintendo GameCube aus und lies die "
        L"Bedienungsanleitung, \num weitere Informationen zu erhalten.",
    },
};

const wchar_t kUnexplained[] = L"An unexplained error happened.";

}  // namespace

namespace game {

// Statuses count from 1 and columns from 0, so status 2 in language 1 reads kDiscMessages[1][1],
// the French request to insert the disc.
const wchar_t* discMessage(int status, int language) {
    if (status <= 0) return nullptr;
    // Catches whatever would index outside the 5 by 5 table; status 6 in Italian gives this
    // English text.
    if (status > 5 || language < 0 || language > 4) return kUnexplained;
    return kDiscMessages[language][status - 1];
}

}  // namespace game

// Usable in every state the disc reader reads in: idle and busy, and also
// a stopped motor or a pause, which must not stop the game.
bool checkDiscCover() {
    // The flag is rewritten in both directions, so it clears on the first check that finds the
    // drive ready again.
    const bool usable = bent::disk::getStatus() == bent::disk::DRIVE_READY;
    discCoverOpened = usable ? 0 : 1;
    return usable;
}

void displayDiscCoverErrorMessage() {
    // Read once, so that the reset test, the music stop and the text all go by the same status
    // even if the drive changes meanwhile.
    const int status = bent::disk::getStatus();
    if (status != bent::disk::DRIVE_FATAL) checkReset();
    // No frame is drawn for status 0, but the reset button has already been tested by then.
    if (status == 0) return;
    if (status == bent::disk::DRIVE_COVER_OPEN) mud::DynamicMusic::stopMusic(0.0f);
    fullscreenMessageNoLookup(
        game::discMessage(status, game::Localization::getLocalization().getLanguageIndex()));
}

void callDisplayDiscCoverErrorMessage() {
    mud::pauseAllSounds();
    // A blocking read may come here for many frames. Only the first saves the volume; a later save
    // could pick up the -100 set below and lose the player's setting.
    if (s_currentMusicVolume == kNoSavedVolume) {
        s_currentMusicVolume = game::g_TitleOptions.musicVolume;
    }
    game::g_TitleOptions.setMusicVolume(-100.0f);
    displayDiscCoverErrorMessage();
}

void recoverFromDisplayDiscCoverErrorMessage() {
    mud::resumeAllSounds();
    // Needs a volume saved by callDisplayDiscCoverErrorMessage; with none saved this would set
    // -100.
    game::g_TitleOptions.setMusicVolume(s_currentMusicVolume);
    // Emptied so that the next disc error saves the volume afresh, with any change made in
    // between.
    s_currentMusicVolume = kNoSavedVolume;
}
