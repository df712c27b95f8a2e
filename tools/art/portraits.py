"""Portraits of every hero, hero class and enemy, drawn from their models."""

from common import HEADER, unique

# The ground of a portrait, by biome: the board's palette, darkened towards the rim.
GROUNDS = {
    "forest": "#3f7a44,#10220f",
    "snow": "#6a8ab8,#1a2a45",
    "desert": "#b8743a,#3a1a0e",
    "morrowind": "#6a5a44,#1e1810",
    "outland": "#5a3a8a,#150a2a",
    "japan": "#b86a82,#3a1424",
}
NEUTRAL = "#4a3a5a,#150f1f"

# A hero's ground follows its class.
CLASS_GROUNDS = {
    "knight": "#4a5a9c,#141a3a",
    "mage": "#5a4ac0,#1d1238",
    "paladin": "#b8902a,#3a2a08",
    "assassin": "#6a2a3a,#1a0a10",
}

ENEMIES_PER_REGION = 5

# The gauge and shine of a hero's power, by class.
CLASS_INKS = {"knight": "#8fb0ff", "mage": "#c86aff", "paladin": "#ffd56b", "assassin": "#ff6a7a"}

# A hero's power button shows the power itself, not the hero beside it: a glyph and the light of its element.
ABILITY_FACES = {
    "hr_knight_active": ("knight-banner", "#ffd56b"),
    "hr_mage_active": ("ice-spell-cast", "#9ad8ff"),
    "hr_knight_holy_active": ("sun-radiations", "#fff0a0"),
    "hr_mage_fire_active": ("burning-meteor", "#ff8a2a"),
    "hr_mage_naga_active": ("poison-gas", "#7ae87a"),
    "hr_paladin_active": ("shield-reflect", "#ffb070"),
    "hr_paladin_endurance_active": ("rune-stone", "#b8d0ff"),
    "hr_assassin_active": ("crossed-slashes", "#ff6a7a"),
}

# Regions that are still to come: a name and a misty picture each.
FAKE_REGIONS = 3

# The board's name of each table biome, for the arena that a region's picture shows.
BIOME_PATHS = {"forest": "Forest", "snow": "Icecrown", "desert": "Badlands", "morrowind": "Morrowind",
               "outland": "Outland", "japan": "Japan"}


def region_biomes(rows):
    biomes = {}
    for row in rows("combat/board_maps.csv"):
        biomes.setdefault(int(row["region"]), row["biome"])
    return [biomes[region] for region in sorted(biomes)]


def write(rows):
    blocks = [HEADER]
    heroes = rows("hero.csv")
    classes = {}
    for row in heroes:
        classes.setdefault(row["class"], row["kind"])
    for kind in unique(row["kind"] for row in heroes):
        hero_class = next(row["class"] for row in heroes if row["kind"] == kind)
        ground = CLASS_GROUNDS.get(hero_class, NEUTRAL)
        blocks.append(f"sprite UI/Avatars1/{kind}.png 192\n"
                      f"  avatar Units/Player/{kind}/{kind}.prefab {ground}")
        ink = CLASS_INKS.get(hero_class, "#ffffff")
        glyph, light = ABILITY_FACES[f"{kind}_active"]
        blocks.append(f"sprite UI/Combat/UltHit/ult_bg_{kind}.png 192\n  ultbg {glyph} {ground} {light}")
        blocks.append(f"sprite UI/Combat/UltHit/ult_progress_{kind}.png 192\n  ultprogress {ink}")
        blocks.append(f"sprite UI/Combat/UltHit/ult_active_{kind}.png 192\n  ultactive {ink}")
        blocks.append(f"sprite Icons/HeroCards/hero_cards.spriteatlas[{kind}] 192\n"
                      f"  herocard Units/Player/{kind}/{kind}.prefab {ground} rim={ink}")
        # The small card that flies from a cell or a fallen foe to the counters when a run drops it.
        blocks.append(f"sprite Icons/Rares/rares_small.spriteatlas[{kind}] 64\n"
                      f"  herocard Units/Player/{kind}/{kind}.prefab {ground} rim={ink}")
        blocks.append(f"sprite UI/SeasonPass/poster_heroes/poster_{kind}.png 240,300\n"
                      f"  poster Units/Player/{kind}/{kind}.prefab {ground} ink={ink}")
    for hero_class, kind in classes.items():
        ground = CLASS_GROUNDS.get(hero_class, NEUTRAL)
        blocks.append(f"sprite UI/Avatars1/{hero_class}.png 192\n"
                      f"  avatar Units/Player/{kind}/{kind}.prefab {ground} rim=#fff0b0")
    biomes = region_biomes(rows)
    for region, biome in enumerate(biomes, start=1):
        arena = f"Objects/Biomes/Combat/{BIOME_PATHS[biome]}/CombatArena{1 + (region - 1) % 5}.prefab"
        blocks.append(f"sprite UI/RegionIcons/region_icons.spriteatlas[region_{region}] 192\n  regionicon {arena}")
    for fake in range(1, FAKE_REGIONS + 1):
        biome = biomes[(len(biomes) - fake) % len(biomes)]
        arena = f"Objects/Biomes/Combat/{BIOME_PATHS[biome]}/CombatArena{fake}.prefab"
        blocks.append(f"sprite UI/RegionIcons/region_icons.spriteatlas[fake_region_{fake}] 192\n"
                      f"  fakeregionicon {arena}")
    for index, row in enumerate(rows("combat/enemy.csv")):
        kind = row["kind"]
        region = index // ENEMIES_PER_REGION
        ground = GROUNDS[biomes[region]] if region < len(biomes) else NEUTRAL
        boss = " boss=1 rim=#ffd56b" if row["type"] == "boss" else ""
        elite = " rim=#c86aff" if row["type"] == "elite" else ""
        blocks.append(f"sprite Icons/Enemies/{kind}.png 192\n"
                      f"  foeportrait Units/Enemy/{kind}/{kind}.prefab {ground}{boss}{elite}")
    # The events' own foes, one portrait per kind however many events field it.
    shown = {row["kind"] for row in rows("combat/enemy.csv")}
    for row in rows("dice_event/event_enemy.csv"):
        kind = row["kind"]
        if kind in shown:
            continue
        shown.add(kind)
        elite = " rim=#c86aff" if row["type"] == "elite" else ""
        blocks.append(f"sprite Icons/Enemies/{kind}.png 192\n"
                      f"  foeportrait Units/Enemy/{kind}/{kind}.prefab {NEUTRAL}{elite}")
    return "\n".join(blocks) + "\n"
