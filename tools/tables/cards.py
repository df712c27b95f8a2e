"""Spell cards, effects and what a run offers."""
from common import ACTION_COLUMNS, RARITIES, actions, records, table

# kind | rarity | cost | class | type and element | targeting | actions. A "!" after the cost exiles the card.
CARDS = records("""
attack | common | 1 | | physical | any_enemy | phys_damage 100+
icearrow | common | 1 | | magic cold | any_enemy | magick_damage 90+, effect_target weakness 20 1
javelin | common | 1 | | physical | enemy | phys_damage 90+
shield_small | common | 1 | | physical | hero | shield_self 8+
heal | common | 1 | | magic | hero | heal_self 10+
toxic | common | 1 | | magic poison | enemy | effect_target poison 45+ 3
hailarrows | common | 2 | | magic cold | all_enemies | magick_damage 75+
fireball | rare | 1 | mage | magic fire | any_enemy | magick_damage 90+, effect_target ignite 20+ 2
magickwaepon | rare | 0 | | magic | hero | effect_self magickweapon 25+ 2
shield_strike | rare | 1 | | physical | any_enemy | phys_shield_damage 90+, shield_self 2+
piercinglunge | rare | 1 | | physical | enemy_vertical_line | phys_damage 100+
stormarrows | rare | 2 | | physical | all_enemies | phys_damage 90+
magickarmor | rare | 1 | | magic | hero | effect_self magickarmor 25+ 2
elementalpower | rare | 0 | mage | magic | hero | effect_self elementalpower 25+ 2
ice_lightning | epic | 2 | mage | magic cold | enemy | magick_damage 150+, effect_target freeze 1
shield_heal | epic | 1 | | magic | hero | heal_self 8+, shield_self 8+
drop_anchor | rare | 2 | mage | magic | any_enemy | magick_damage 170+, effect_target stun 1
water_vortex | epic | 2 | mage | magic cold | all_enemies | magick_damage 95+, effect_target weakness 20 2
armor_faith | common | 1 | paladin | magic holy | any_enemy | holy_damage 45+ 1, shield_self 3+
punish | rare | 1 | paladin | physical holy | enemy | holy_damage 65+ 1
shield_vengeance | epic | 1 | paladin | magic | hero | effect_self punishment 50+ 2, shield_self 6+
vigilance | epic | 1 | paladin | physical holy | enemy_front_row | holy_damage 55+ 1
ninjato | common | 1 | assassin | physical bleeding | any_enemy | phys_damage 110+, effect_target bleeding_stack 2
shaken | rare | 1 | assassin | physical | random_enemy_3 | phys_damage 55+
hankyu | rare | 1 | assassin | physical | enemy | phys_damage 140+
poisonous_kunai | common | 1 | assassin | physical poison | enemy | phys_damage 75+, effect_target poison 30+ 2
nemuribi | rare | 1 | assassin | magic | enemy | magick_damage 45+, effect_target stun 1
makibishi | rare | 1 | assassin | physical bleeding | all_enemies | phys_damage 35+, effect_target bleeding_stack 1
torinoko | epic | 1 | assassin | magic | all_enemies | effect_target weakness 25+ 2
addition | rare | 0! | | magic | hero | custom 2
actionrecovery | epic | 0! | | magic | hero | recover_ap 2
reset | rare | 0 | | magic | negative_effect_hero | cleanse 1
quick_cut | common | 0 | | physical | any_enemy | phys_damage 40+
heavy_blow | common | 2 | | physical | any_enemy | phys_damage 230+
wide_swing | common | 1 | | physical | enemy_front_row | phys_damage 55+
spark | common | 0 | | magic fire | enemy | magick_damage 35+
ember | common | 1 | | magic fire | enemy | effect_target ignite 60+ 2
pommel_strike | common | 2 | | physical | any_enemy | phys_damage 90+, effect_target stun 1
brace | common | 0 | | physical | hero | effect_self defence 40+ 2
sling | common | 1 | | physical | random_enemy_2 | phys_damage 55+
high_volley | rare | 1 | | physical | enemy_rear_row | phys_damage 75+
hunters_mark | rare | 0 | | magic | enemy | effect_target deathmark 25+ 2
hush | rare | 1 | | magic | enemy | magick_damage 70+, effect_target silence 2
leech_blade | rare | 1 | | physical | any_enemy | phys_lifesteal_damage 90+ 40
frost_snare | rare | 1 | | magic cold | enemy | magick_damage 25+, effect_target freeze 1
unravel | rare | 0 | | magic | positive_effect_enemy | cleanse 1
rend | rare | 1 | | physical bleeding | any_enemy | phys_damage 60+, effect_target bleeding_stack 3
chain_spark | epic | 2 | | magic | random_enemy_4 | magick_damage 75+
wildfire | epic | 2 | | magic fire | all_enemies | magick_damage 60+, effect_target ignite 30+ 2
blight | epic | 1 | | magic spoilage | enemy | effect_target spoilage 50+ 20 3
moonward | epic | 1 | | magic | hero | effect_self magickshield, shield_self 4+
bewilder | epic | 1 | | magic | any_enemy_not_totem | effect_target madness 30+
bulwark | epic | 2 | | physical | hero | shield_self 30+
recollect | epic | 1! | | magic | hero | exile 2 0
blade_dance | legend | 2 | | physical | random_enemy_5 | phys_damage 80+
starfall | legend | 3 | | magic fire | all_enemies | magick_damage 200+
banish | legend | 2! | | magic | any_simple_enemy | kill 1
second_dawn | legend | 1! | | magic | hero | effect_self extralife 25+
long_winter | legend | 3! | | magic cold | all_enemies | magick_damage 80+, effect_target freeze 1
creeping_doom | legend | 1 | | magic poison | enemy | effect_target poison_health 8+ 3
sanctuary | legend | 2! | | magic | hero | effect_self invulnerability 2, heal_self 12+
""")
MAX_LEVELS = [40, 33, 26, 20]

EFFECTS = {
    "permanent": """damage_buff magick_buff defence_buff health_buff luck_buff life alldamage critdamage critchance
        resources postatk_effchance drop_gold_for_kill mastery_exp_for_kill class_bonus provoke_permanent
        spawn_en_spider_summon""".split()
    + [f"{name}_blessing" for name in "defence life alldamage critdamage critchance resources".split()]
    + [f"{name}_equipment" for name in """damage magick actionbonus defence extralife lifesteal evasion allbooster
        fireweapon iceweapon doubleheal mastery_multi mastery_exp spheredmg minhpdmg minhpmdmg minhpcritch maxhpdmg
        maxhpmdmg maxhpcritch discount lvcard treasure faststart cardhunter""".split()],
    "positive": """damage magickarmor punishment magickweapon elementalpower magickshield invulnerability extralife
        actionbonus buffcompany defence provoke_duration damage_immunity""".split(),
    "negative": """poison poison_health ignite ignite_physical spoilage freeze stun burn_ap weakness silence madness
        transformation deathmark blockhealing highapcost freeze_hand""".split(),
    "negative_locked": ["burn_ap_cell", "holy_stack", "bleeding_stack"],
    "passive": [f"{name}_passive" for name in "health damage magick defence critchance critdamage luck".split()],
}
HIT_TYPES = {"poison": "poison", "poison_health": "poison", "ignite": "ignite", "ignite_physical": "ignite",
             "spoilage": "spoilage", "freeze": "freeze", "holy_stack": "holy", "bleeding_stack": "bleeding"}
PERCENT_EFFECTS = "magickarmor magickweapon elementalpower weakness deathmark defence extralife madness".split()

# Each is a mastery and a sphere. Forcewave does nothing in a fight, so it has its effect rows but is never offered.
BOONS = {"damage": "8+", "magick": "8+", "defence": "15+", "luck": "5+", "critdamage": "15+", "critchance": "4+",
         "lifesteal": "4+", "evasion": "4+", "critic": "3+ 8+", "allbooster": "3+", "persistence": "3+",
         "patronage": "2+", "rebound": "10+", "fireweapon": "10+ 25 2", "iceweapon": "4+ 1",
         "toxicweapon": "10+ 5 15 2"}
EFFECTS["mastery"] = [f"{name}_mastery" for name in [*BOONS, "forcewave"]]
EFFECTS["sphere"] = [f"{name}_sphere" for name in [*BOONS, "forcewave", "actionbonus"]]


def level_actions(text, levels):
    """The action cells of each level of a card. A small number grows by less than one a level and would round two
    levels to the same row, so an upgrade would change nothing: a number never falls back, and a row that would
    repeat the last one raises its first growing number by one."""
    rows = []
    for level in range(1, levels + 1):
        cells = actions(text, level, 0.05)
        if rows:
            cells = [higher(now, was) for now, was in zip(cells, rows[-1])]
            if cells == rows[-1]:
                cells = raised_first(text, cells)
        rows.append(cells)
    return rows


def higher(now, was):
    """Of two cells of one action, each number at its larger value."""
    return " ".join(str(max(int(a), int(b))) if a.isdigit() and b.isdigit() else a
                    for a, b in zip(now.split(), was.split()))


def raised_first(text, cells):
    """The cells with the first number that the text marks as growing raised by one."""
    for index, action in enumerate(text.split(",")):
        words = action.split()[1:]
        for position, word in enumerate(words):
            if word.endswith("+"):
                numbers = cells[2 * index + 1].split()
                numbers[position] = str(int(numbers[position]) + 1)
                return cells[:2 * index + 1] + [" ".join(numbers)] + cells[2 * index + 2:]
    return cells


def card_rows():
    for kind, rarity, cost, hero_class, school, targeting, text in CARDS:
        tier = RARITIES.index(rarity)
        spell_type, _, element = school.partition(" ")
        levels = MAX_LEVELS[tier] if "+" in text else 1
        for level, cells in enumerate(level_actions(text, levels), 1):
            yield (f"sp_{kind}", level, rarity, cost[0], 2 if "!" in cost else 1, hero_class, spell_type, element,
                   targeting, 1, 1, 5 * (tier + 1) * level, *cells)


def boon(name, suffix, level):
    return " ".join(actions(f"{name}_{suffix} {BOONS[name]}", level, 0.6))


def write():
    table("combat/spells",
          "kind,level,rarity,cost,reusable,class,type,hit_type,targeting,enabled,selectable,power," + ACTION_COLUMNS,
          card_rows())
    table("combat/effects", "kind,category,vfx,icon,hit_type,is_percent",
          [(kind, category, "VFX_debuff" * category.startswith("negative"), kind, HIT_TYPES.get(kind, ""),
            int(kind in PERCENT_EFFECTS)) for category, kinds in EFFECTS.items() for kind in kinds])
    table("combat/mastery", "kind,rarity,effect,map_id_requirement,enable_in_rating",
          [(f"{name}_mastery", rarity, boon(name, "mastery", tier + 1), max(1, index - 4), 1)
           for index, name in enumerate(BOONS) for tier, rarity in enumerate(RARITIES[:4])])
    table("combat/sphere", "kind,cost,effect,enable_in_rating",
          [(f"{name}_sphere", f"gold {30 + index // 4 * 5}", boon(name, "sphere", 3), 1)
           for index, name in enumerate(BOONS)] + ["actionbonus_sphere,gold 90,actionbonus_sphere 1,0"])
    table("mastery_exp", "value", [(20 * step * (step + 3),) for step in range(1, 13)])
    table("combat/board_spellboxes", "kind,spells_count,can_select,rarity,spells_list",
          ["common_box,1,0,common,any", "choice_box,3,1,common;rare;epic,any", "secret_box,1,0,rare;epic,any",
           "box_souls,3,1,rare;epic;legend,any", "passive_magic_box,3,1,common;rare,magick",
           "epic_box_31,3,1,epic,any", "levelup_box_any,3,1,common;rare,any", "lunge_box,1,0,rare,sp_piercinglunge",
           "storm_box,1,0,rare,sp_stormarrows"])
    table("combat/board_traps", "kind,type,value",
          ["secret_spells,remove_spell,common;rare", "secret_damage,damage_percent,15",
           "secret_debuff_ap,apply_effect,burn_ap_cell 1 2"])
    table("combat/board_buffs", "kind,type,value",
          ["secret_heal,heal_percent,30", "spring,heal_percent,35"]
          + [f"{stat}_buff,effect,{stat}_buff 15" for stat in ("damage", "health", "magick", "defence")])
    table("combat/board_chests", "kind,value", [(f"gold{size}", f"gold {5 + size * 10}") for size in range(1, 6)])
    table("combat/board_prize_chests", "kind,type,prize",
          ["equip_random_common,equip,gold 10;equip_random_common", "hero_card_random,hero,gold 10;hero_card_random 5",
           "card_random,card,gold 10;card_random 4 8"])
    table("combat/advertising", "kind,level,effect,requirement",
          [(f"ad_{kind}", level, f"{effect}_blessing {8 + 2 * level}") for level in range(1, 6)
           for kind, effect in (("damage", "alldamage"), ("defence", "defence"), ("resources", "resources"))]
          + [(f"ad_{kind}_bonus", 1, f"{effect}_blessing 5", 5 * step * step) for step, (kind, effect) in enumerate(
              (("life", "life"), ("damage", "alldamage"), ("armorboost", "defence"), ("chancecrit", "critchance"),
               ("damagecrit", "critdamage"), ("resources", "resources")), 1)])
