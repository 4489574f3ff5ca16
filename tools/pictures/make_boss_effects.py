#!/usr/bin/env python3
"""Writes the teleporting boss's effect graphs (".effect" descriptions for
the effect importer): short bursts of puffs.

    tools/pictures/make_boss_effects.py content/startup.res/characters/gorb_man/fx

Each effect runs half a second (a burst in its first tenths) and unloads
itself. Spreads and speeds are in units per second on the effect's axes
(z up).
"""
import json, os, sys
out = sys.argv[1]


def burst(name, rate, spread, rise, colour, size, age=0.35, stop=0.6, burst_for=0.1):
    nodes = [
        {"type": "effectControl", "name": "control", "attributes": {"autoUnload": 1}},
        {"type": "timer", "name": "clock", "attributes": {"stopTime": stop, "rate": 1, "enable": 1}},
        {"type": "transform", "name": "root"},
        {"type": "pSystem", "name": "system", "parent": "root", "renderer": "look",
         "components": ["emitter", "sink"], "limit": 96, "attributes": {"enable": 1}},
        {"type": "pEmitter", "name": "emitter", "parent": "root",
         "attributes": {"enable": 1, "emitRate": rate, "velocityBaseZ": rise,
                        "velocityVarianceX": spread[0], "velocityVarianceY": spread[1],
                        "velocityVarianceZ": spread[2]}},
        {"type": "pSink", "name": "sink", "parent": "root", "attributes": {"enable": 1, "maxAge": age}},
        {"type": "pRenderer", "name": "look", "texture": "effects/textures/puff.png",
         "attributes": {"enable": 1, "perParticleAge2": age, "color1R": colour[0],
                        "color1G": colour[1], "color1B": colour[2], "color2R": 0.6,
                        "color2G": 0.6, "color2B": 0.6, "alpha1": 1.0, "alpha2": 0.0,
                        "size1": size[0], "size2": size[1]}},
    ]
    conns = [
        {"from": "clock.currentTime", "to": "emitter.emitRate",
         "curve": [[0, rate], [burst_for, rate], [burst_for + 0.01, 0]]},
        {"from": "clock.currentTime", "to": "control.forceUnload",
         "curve": [[0, 0], [stop - 0.01, 0], [stop, 1]]},
    ]
    with open(os.path.join(out, name + ".effect"), "w") as f:
        json.dump({"nodes": nodes, "connections": conns}, f, indent=1)
        f.write("\n")


# He goes in a column of violet smoke and comes back in one.
burst("fx_teleport_out", 240, (0.8, 0.8, 0.6), 3.0, (0.55, 0.2, 0.7), (0.4, 0.9), age=0.5)
burst("fx_teleport_in", 240, (0.8, 0.8, 0.6), 2.0, (0.7, 0.35, 0.85), (0.9, 0.4), age=0.5)
# The ground ring spreads flat and wide; the horn before it glows at his head.
burst("fx_ring_damage", 320, (6.0, 6.0, 0.2), 0.2, (0.9, 0.55, 0.2), (0.5, 0.9), age=0.45)
burst("fx_ring_horn", 120, (0.4, 0.4, 0.4), 0.5, (1.0, 0.85, 0.3), (0.2, 0.35), age=0.3)
# The air blast: a pale gust.
burst("fx_air_blast", 200, (1.5, 1.5, 1.5), 0.0, (0.85, 0.9, 1.0), (0.3, 0.7), age=0.35)
