-- The game's music: themes made of segments, each a track of
-- "streams.res". The game loads this table after "lua/init".
dynamic_tandrel = {
    theme1 = {
        id = "calm", fade_transition = 1, fade_out = 1.5, fade_in = 1.5,
        theme_start = "calm_a",
        segment1 = { id = "calm_a", resource = "music/calm_a",
                     transition_to1 = "calm_b", transition_to2 = "calm_a" },
        segment2 = { id = "calm_b", resource = "music/calm_b", transition_to1 = "calm_a",
                     on_change_theme1 = { to_theme = "chase", transition_to1 = "chase_in" } },
    },
    theme2 = {
        id = "chase",
        segment1 = { id = "chase", resource = "music/chase", transition_to1 = "chase" },
        segment2 = { id = "chase_in", resource = "music/chase_in", transition_to1 = "chase" },
    },
}

-- The screens name their theme in the levels table (defaultMusicTheme).
