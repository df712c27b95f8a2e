"""A map object for every region: the road, a point anchor per level and a chest anchor per level whose chest pays."""

import math

from common import HEADER

# How far apart the levels are along the road, and how far it winds to the sides.
STEP = 2.6
SWING = 2.1
DIFFICULTIES = ("normal", "hard", "heroic")

# The props that stand along each biome's road, from the scenery's macros, and their size.
PROPS = {
    "forest": ("tree", "oak scale=0.8", "boulder #7a7a70 scale=0.6"),
    "snow": ("snowpine", "spire #9ad8ff 1.6", "boulder #c8d8e8 scale=0.6"),
    "desert": ("saguaro", "mesa #b8643a 1.2 scale=0.7", "boulder #a85a3a scale=0.6"),
    "morrowind": ("bigshroom #8a6ad8", "vent scale=0.7", "boulder #2a2226 scale=0.6"),
    "outland": ("ruin scale=0.7", "shard #b673ff", "boulder #4a3a6a scale=0.6"),
    "japan": ("cherry", "stonelamp", "boulder #a8a4a8 scale=0.5"),
}
GROUNDS = {
    "forest": "#5f9a44",
    "snow": "#5f7dab",
    "desert": "#d08a52",
    "morrowind": "#5a5058",
    "outland": "#4a3a7a",
    "japan": "#8aa86a",
}

# Flat patches laid over a ground that would read flat on its own: snow drifts and frozen pools on the blue-grey of
# the snowfields, so that the snow map has the light and dark of the other maps.
PATCHES = {
    "snow": ("sphere 1.9,0.05,1.2 #a9bcd8,#b9cbe3 sides=8", "prism 1.2,1.1 0.03 #3c5f92,#4a6ea2 sides=7",
             "sphere 1.3,0.05,0.9 #9fb3d2,#b0c3de sides=7"),
}


def prize_maps(rows):
    """The maps whose chest pays, which must be the same on every difficulty, or the chest anchors cannot fit."""
    chosen = None
    for difficulty in DIFFICULTIES:
        table = rows(f"combat_difficulties/{difficulty}/map_rewards.csv")
        maps = {int(row["map_id"]) for row in table if row["region_prize"]}
        if chosen is not None and maps != chosen:
            raise ValueError(f"the region chests of {difficulty} differ from the others")
        chosen = maps
    return chosen


def fmt(value):
    text = f"{value:.2f}".rstrip("0").rstrip(".")
    return "0" if text == "-0" else text


# How far the ground reaches before the first level and past the last one. On the first level the view's bottom edge
# meets the ground more than 9 units before it on the tallest phone, whose wider lens sees nearer.
NEAR_GROUND = 12
FAR_GROUND = 22


def place(index, region):
    x = SWING * math.sin(index * 1.1 + region * 0.7)
    return x, index * STEP


def region_map(region, maps, chests, biome):
    points = [place(i, region) for i in range(len(maps))]
    lines = [f"model Objects/RegionMaps/RegionMap{region}.prefab"]
    first, last = points[0][1], points[-1][1]
    ground = GROUNDS[biome]
    # The ground reaches well past the last level, since the camera at the top of the road looks far ahead: the
    # region's ground must not end in sight.
    near, far = first - NEAR_GROUND, last + FAR_GROUND
    lines.append("  node Ground")
    lines.append(f"    box 16,0.1,{fmt(far - near)} {ground},{ground}*1.1 at=0,-0.12,{fmt((near + far) / 2)}")
    road = [(points[0][0], first - 3)] + points + [(points[-1][0], last + 3)]
    lines.append("  group scale=1,0.12,1")
    lines.append("    tube 0.34 " + " ".join(f"{fmt(x)},0.1,{fmt(z)}" for x, z in road) + " $road sides=6")
    lines.append("    tube 0.42 " + " ".join(f"{fmt(x)},0,{fmt(z)}" for x, z in road) + " $roadside sides=6")
    for i, (x, z) in enumerate(points):
        lines.append(f"  node Point{i + 1} at={fmt(x)},0.02,{fmt(z)}")
        lines.append(f"    set map={maps[i]}")
    chest = 0
    for i, (x, z) in enumerate(points):
        if maps[i] not in chests:
            continue
        chest += 1
        side = -1 if x > 0 else 1
        lines.append(f"  node Chest{chest} at={fmt(x + side * 1.4)},0.02,{fmt(z + 0.4)}")
        lines.append(f"    set map={maps[i]}")
    # Props beside the road, on the side it has swung away from, and at the far edges.
    props = PROPS[biome]
    for i, (x, z) in enumerate(points + [(0, last + STEP)]):
        side = -1 if x > 0 else 1
        lines.append(f"  {props[i % len(props)]} at={fmt(x + side * 3.3)},0,{fmt(z + 1.1)}")
        lines.append(f"  {props[(i + 1) % len(props)]} at={fmt(-side * 6)},0,{fmt(z + 0.3)}")
    patches = PATCHES.get(biome, ())
    for i, (x, z) in enumerate(points if patches else []):
        side = 1 if x > 0 else -1
        lines.append(f"  {patches[i % len(patches)]} at={fmt(side * (4.6 + (i % 3) * 0.9))},-0.04,{fmt(z + 1.6)}")
        lines.append(f"  {patches[(i + 2) % len(patches)]} at={fmt(-side * 2.2)},-0.04,{fmt(z - 0.9)}")
    lines.append(f"  node Wall1 at=0,0,{fmt(first)}")
    lines.append(f"  node Wall2 at=0,0,{fmt(last)}")
    lines.append(f"  set points={len(points)} chests={chest}")
    return "\n".join(lines)


def write(rows):
    blocks = [HEADER]
    regions = {}
    for row in rows("combat/board_maps.csv"):
        region = regions.setdefault(int(row["region"]), {"maps": [], "biome": row["biome"]})
        region["maps"].append(int(row["id"]))
    chests = prize_maps(rows)
    for number in sorted(regions):
        region = regions[number]
        blocks.append(region_map(number, sorted(region["maps"]), chests, region["biome"]))
    return "\n".join(blocks) + "\n"
