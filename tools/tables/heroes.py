"""Heroes and their equipment."""
from common import ACTION_COLUMNS, RARITIES, actions, records, table

# kind | damage, magic, health, defence | requirement | price | the ability's targeting | the ability
HEROES = records("""
knight | 10 8 80 2 | | | all_enemies | phys_damage 120+
mage | 7 11 50 0 | build bl_camp 2 | | all_enemies | magick_damage 90+, effect_target freeze 1
knight_holy | 10 10 85 2 | level 10 | hr_knight_holy 30 | all_enemies | holy_damage 55+ 1
mage_fire | 6 13 50 0 | level 15 | hr_mage_fire 30 | all_enemies | magick_damage 70+, effect_target ignite 40+ 3
mage_naga | 7 13 70 1 | level 25 | hr_mage_naga 30 | all_enemies | effect_target spoilage 60+ 25 3
paladin | 9 9 90 1 | level 8 | hr_paladin 30 | hero | shield_self 10+, heal_self 8+
paladin_endurance | 8 9 80 1 | level 20 | hr_paladin_endurance 30 | hero | effect_self punishment 50+ 2, shield_self 10+
assassin | 19 8 130 4 | level 12 | hr_assassin 30 | all_enemies | phys_damage 130+, effect_target bleeding_stack 3
""")
KINDS = [f"hr_{hero[0]}" for hero in HEROES]
CLASSES = ["knight", "mage", "paladin", "assassin"]
UPGRADES = ["active", "health_buff 5", "class", "passive", "alldamage 5", "active", "defence_buff 10", "class",
            "critchance 3", "active", "health_buff 10", "class", "alldamage 10", "active"]
PASSIVES = ["health_passive 6", "damage_passive 1", "magick_passive 1", "defence_passive 1", "critdamage_passive 2",
            "critchance_passive 1"]
SKIN_PARTS = ["body", "head", "weapon"]
# The tutorial sends the mage out at level 1 right after map 5 and shows no level-up of hers (the knight's first one is
# taught after map 3), and without her ability she won next to nothing of map 6: she has it from the start, and her
# first level brings health instead.
ABILITY_FROM_START = {"hr_mage"}

# table | prefix | health, armour, damage, magic, critical chance | a name for each rarity | the special of the best
GEAR = records("""
weapon | wp | 0 0 3 3 0 | dagger oakblade moonsabre kingsbane dawnfang | fireweapon_equipment 15 25 2
gloves | gl | 0 0 1 1 1 | mitts archer duelist wyrmhide starforged | lifesteal_equipment 4
amulet | am | 4 0 0 2 0 | acorn amber tidepearl sunstone worldseed | doubleheal_equipment 20
helmet | hl | 8 1 0 0 0 | cap foresthood owlhelm warcrown starcrown | mastery_exp_equipment 15
armor | ar | 14 1 0 0 0 | jerkin ranger scalemail wyrmplate starplate | extralife_equipment 10
boots | bt | 8 0 0 0 0 | wayfarer ranger mistwalkers wyrmstride starstride | evasion_equipment 5
special | spec | 5 0 1 1 0 | worn fine runed royal elder | allbooster_equipment 4
""")
SETS = {"rare": ("set_ranger", "treasure_equipment 25"), "legend": ("set_wyrm", "damage_equipment 15"),
        "ancient": ("set_star", "actionbonus_equipment 1")}
METALS = ["steel", "silver", "mithril", "duranium", "vibranium"]


def climbing(stats, factors, crit):
    """The stats of each level on the curve, rounded. Where rounding the small stats of a cheap item would leave a
    level no better than the one below, the stat furthest behind its curve goes up by one, so that every upgrade paid
    for raises something. An item with a critical chance needs no help: that climbs at every level."""
    before = None
    for factor in factors:
        exact = [stat * factor for stat in stats]
        rounded = [round(value) for value in exact]
        if before and not crit:
            rounded = [max(now, then) for now, then in zip(rounded, before)]
            if rounded == before:
                behind = max((i for i, stat in enumerate(stats) if stat), key=lambda i: exact[i] - rounded[i])
                rounded[behind] += 1
        before = rounded
        yield rounded


def gear_rows(prefix, stats, names, special):
    *scaled, crit = map(int, stats.split())
    for tier, (rarity, name) in enumerate(zip(RARITIES, names.split())):
        in_set = rarity in SETS and prefix in ("gl", "hl", "ar", "bt")
        factors = [1.5**tier * (1 + 0.2 * (level - 1)) for level in range(1, 31)]
        for hero_class in CLASSES if prefix == "spec" else ["all"]:
            kind = f"{prefix}_{name}" + f"_{hero_class}" * (prefix == "spec")
            for level, (factor, values) in enumerate(zip(factors, climbing(scaled, factors, crit)), 1):
                # A critical chance climbs a tenth of a point a level, the least that the game reads as more.
                chance = f"{crit * (tier + 1) + (level - 1) / 10:g}" if crit else 0
                yield (kind, level, rarity, hero_class, *values, chance, special * (tier >= 2), round(10 * factor),
                       SETS[rarity][0] if in_set else "")


def card_drops(unlock):
    """A hero's cards drop from half of the way to its unlock, so that it opens with its price and a few levels in
    hand rather than at level 1 among enemies made for a hero of ten."""
    if not unlock.startswith("level "):
        return unlock
    return f"level {int(unlock.split()[1]) // 2}"


def hero_rows():
    for kind, stats, *_ in HEROES:
        hero_class = kind.split("_")[0]
        for level in range(1, 30):
            yield (f"hr_{kind}", hero_class, level, *(round(int(s) * (0.9 + 0.1 * level)) for s in stats.split()),
                   12 if hero_class == "assassin" else 5, 50, 3, 0, 40 + 10 * level)


def upgrade_rows(kind):
    upgrades = UPGRADES
    if kind in ABILITY_FROM_START:
        yield kind, 1, 0, "active"
        upgrades = ["health_buff 5"] + UPGRADES[1:]
    for level, upgrade in enumerate(upgrades, 2):
        yield kind, level, 10 * (level - 1), upgrade


# The free track of a hero's pass, level by level: the hero's own cards on every other level, in growing bundles that
# pay for a level-up or two over the pass, and between them dust, tokens for the class passives and chest keys.
FREE_PASS_BETWEEN = ["mdust 300", "token_hero 3", "key_lb_chest_1 1", "mdust 800", "token_hero 6", "key_lb_book_2 1"]


def free_pass_reward(kind, level):
    if level % 2 == 1:
        return f"{kind} {5 * (level + 1) // 2}"
    return FREE_PASS_BETWEEN[level // 2 - 1]


def write():
    table("hero", "kind,class,level,damage,damage_magic_k,health,defence,crit,crit_damage,action_points,luck,power",
          hero_rows())
    table("hero_requirements", "kind,requirement,price", [(f"hr_{h[0]}", h[2], h[3]) for h in HEROES])
    table("hero_cards", "kind,drop_requirement", [(f"hr_{h[0]}", card_drops(h[2])) for h in HEROES])
    # Each part lists the hero's own default first, which it wears while no skin of the part is chosen.
    table("hero_skins", "kind,type,skin,pack",
          [row for kind in KINDS for part in SKIN_PARTS
           for row in ((kind, part, f"sk_{kind}_default_{part}", ""),
                       (kind, part, f"sk_{kind}_gilded_{part}", f"pack_{kind}_gilded"))])
    table("hero_upgrades", "kind,level,card,upgrade", [row for kind in KINDS for row in upgrade_rows(kind)])
    table("hero_passive_upgrades", "class,passive_level,effect",
          [(name, step + 1, PASSIVES[step % 6]) for name in CLASSES for step in range(85)])
    table("combat/active_spells", "kind,level,targeting," + ACTION_COLUMNS,
          [(f"hr_{h[0]}_active", level, h[4], *actions(h[5], level, 0.25))
           for h in HEROES for level in range(1, UPGRADES.count("active") + 1)])
    table("combat/class_bonuses", "kind,level,bonus1,bonus2,action,action_value",
          [(kind, level, f"{'magick' if 'mage' in kind else 'damage'} {5 + 5 * level}", f"health {5 * level}",
            "heal_self", 10) for kind in KINDS for level in range(1, UPGRADES.count("class") + 2)])
    table("season_pass_hero", "kind,level,free_pass,paid_pass",
          [(kind, level, free_pass_reward(kind, level), f"sk_{kind}_gilded_{SKIN_PARTS[level // 4 - 1]}"
            if level % 4 == 0 else f"crystal {10 * level}") for kind in KINDS for level in range(1, 13)])
    table("exp", "value", [(60 * step * step + 5 * step**3,) for step in range(1, 29)])
    table("power", "kind,step,power", ["health,5,1", "damage,1,3", "magick,1,3", "defence,1,4", "crit_chance,1,4",
                                       "crit_damage,5,2", "luck,1,2"])

    for name, *gear in GEAR:
        table(f"equipments/{name}", "kind,level,rarity,class,heal,armor,damage,magick_damage,crit,special,power,set",
              gear_rows(*gear))
    table("equipments/sets", "kind,amount,special,power", [(kind, 4, bonus, 100) for kind, bonus in SETS.values()])
    table("equipments/upturn", "rarity,level,resources",
          [(rarity, level, f"mdust {50 * level * (tier + 1) * (1 + level // 5)};{METALS[tier]} {1 + level // 2}")
           for tier, rarity in enumerate(RARITIES) for level in range(1, 30)])
    table("equipments/forging", "type,rarity,cost",
          [(kind, RARITIES[tier + 1], f"shard_{RARITIES[tier]} {price}")
           for kind, price in (("random", 5), ("specific", 8), ("weapon", 10)) for tier in range(4)])
