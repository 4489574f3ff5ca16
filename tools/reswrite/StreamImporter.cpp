/*
 * Turns the text of a music description into a sound and adds it to the writer as a track.
 */
#include "reswrite/StreamImporter.h"

#include "reswrite/StreamWriter.h"

namespace reswrite {

bool importMusic(ResourceFileWriter& writer, const DiscSource& src, std::string* error) {
    SoundSource sound;
    MusicEncoding encoding;
    std::string why;
    if (!synthesiseMusic(std::string(src.bytes.begin(), src.bytes.end()), &sound, &encoding,
                         &why)) {
        *error = src.path.string() + ": " + why;
        return false;
    }
    // Reached only after the text was accepted, so a refused description adds nothing.
    addMusicTrack(writer, src.name, sound, encoding);
    return true;
}

}  // namespace reswrite
