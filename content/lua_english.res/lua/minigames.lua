-- The minigames' tables: the piano's sounds and songs, the sequence game's
-- levels. The game loads this after "lua/init".

-- The piano's sounds by index and the note key each one plays.
pianoWavFileMapName = {
    numofFiles = 8,
    wav0 = "sounds/piano/key60", wav1 = "sounds/piano/key62", wav2 = "sounds/piano/key64",
    wav3 = "sounds/piano/key65", wav4 = "sounds/piano/key67", wav5 = "sounds/piano/key69",
    wav6 = "sounds/piano/key71", wav7 = "sounds/piano/key72",
}
MidiKeyToWaveFileMap = {
    key0 = 60, key1 = 62, key2 = 64, key3 = 65, key4 = 67, key5 = 69, key6 = 71, key7 = 72,
}
-- A piano button pressed wrong (menu_1 .. menu_4).
PianoWrongNoteName = {
    wrong0 = "sounds/piano/wrong0", wrong1 = "sounds/piano/wrong1",
    wrong2 = "sounds/piano/wrong2", wrong3 = "sounds/piano/wrong3",
}
-- Seconds per song unit at each song level.
Song_Level = { tempo_level_0 = 0.8, tempo_level_1 = 0.6, tempo_level_2 = 0.45 }
-- The song the piano game plays: buttons 1 triangle (menu_1), 2 circle
-- (menu_2), 4 x (menu_3), 8 square (menu_4); delta_time in song units from
-- the note before.
Song_test = {
    TotalNotes = 8, timeframe = 2.0,
    Note0 = { key = 60, button = 1, delta_time = 2 },
    Note1 = { key = 64, button = 2, delta_time = 1 },
    Note2 = { key = 67, button = 4, delta_time = 1 },
    Note3 = { key = 72, button = 8, delta_time = 1 },
    Note4 = { key = 67, button = 4, delta_time = 1 },
    Note5 = { key = 64, button = 2, delta_time = 1 },
    Note6 = { key = 62, button = 1, delta_time = 1 },
    Note7 = { key = 60, button = 8, delta_time = 1 },
}
MusicGameScoreStrings = {
    ready = "Ready to begin.", bad = "You tune deaf?", ok = "Work harder!", good = "Good.",
    great = "Excellent!!", gameover = "Game over.",
}
MusicGameCommentStrings = {
    ready = "Ready to begin.", F = "Scoop over.", D = "Work harder!", C = "Good.",
    B = "Excellent!!", A = "Bravissimo!",
}

-- The lock-pick game: each level's pattern length (3 to 8 arrows), the
-- seconds an arrow stays lit, and how much shorter per arrow shown.
SimonSays = {
    numlevels = 2,
    SSlevel_0 = { num_pattern = 4, speed = 0.8, accel = 0.1 },
    SSlevel_1 = { num_pattern = 5, speed = 0.6, accel = 0.05 },
}
