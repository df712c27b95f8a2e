"""Enemies, boards and what they pay."""
import random

import economy
from common import ACTION_COLUMNS, RARITIES, actions, records, table
from heroes import GEAR
from tuning import NORMAL_STRENGTH

SPECIALS = records("""
attack | enemy | phys_damage 100
smash | enemy | phys_damage 180
venom | enemy | phys_damage 60, effect_target poison_health 3 2
scorch | enemy | phys_damage 80, effect_target ignite_physical 30 2
chill | enemy | phys_damage 80, effect_target freeze_hand 1 1
hex | enemy | effect_target weakness 25 2
sap | enemy | phys_damage 60, effect_target burn_ap 1 1
mark | enemy | effect_target deathmark 25 2
wither | enemy | phys_damage 80, effect_target blockhealing 2
theft | enemy | custom 8 3
vampirism | enemy | custom 130
attack_final | enemy | custom
mend | ally_or_self | heal_target 25
ward | ally_or_self | shield_target 10
rage | self | effect_self damage 40 3
taunt | self | effect_self provoke_duration 2, shield_self 8
brood | self | summon en_spider_summon 2
""")
# kind | type | damage | health | special | on spawn | on hit | on death. Each region has four and then its boss.
ENEMIES = records("""
bramble_wolf | melee | 3 | 16 |
toadcap | range | 3 | 12 | venom
footpad | melee | 3 | 18 | theft
poacher | range | 4 | 11 |
old_tusk | boss | 6 | 70 | smash
bark_warden | melee | 3 | 26 | taunt
hedge_witch | range | 3 | 14 | mend
web_mother | melee | 3 | 20 | | | | action spawn en_spider_summon 2
thorn_sprite | range | 4 | 12 | hex
briar_queen | boss | 7 | 90 | brood
rime_wolf | melee | 4 | 18 | rage
snow_wisp | range | 3 | 13 | chill
ice_troll | melee | 4 | 28 | smash
frost_seer | range | 3 | 15 | ward
hoar_king | boss | 8 | 95 | chill
dune_raider | melee | 4 | 19 | | | action steal_gold 2
sand_stinger | melee | 4 | 20 | venom
tomb_archer | range | 5 | 13 | mark
dust_caller | range | 4 | 15 | sap
glass_sultan | boss | 8 | 100 | scorch
spore_hulk | melee | 4 | 30 | wither
ash_bat | range | 4 | 13 | | | action vampirism
egg_clutch | melee | 2 | 16 | | effect spawn_en_spider_summon 2 3
cinder_priest | range | 4 | 16 | scorch
mould_tyrant | boss | 8 | 110 | venom
rift_hound | melee | 5 | 20 | vampirism
void_eye | range | 5 | 15 | hex
shard_golem | melee | 4 | 30 | ward | effect magickshield
star_imp | range | 4 | 14 | | | effect ignite_physical 25 2
hollow_regent | boss | 9 | 110 | vampirism
lantern_ghost | range | 5 | 16 | sap
masked_blade | melee | 6 | 20 | smash
river_ogre | melee | 5 | 32 | taunt
paper_fox | range | 5 | 15 | mend
storm_warlord | boss | 10 | 120 | rage
mimic | melee | 5 | 30 | theft
mimic_range | range | 5 | 24 | theft
mimic_boss | boss | 6 | 55 | smash
spider_summon | any | 2 | 7 |
totem_mending | range | 1 | 14 | mend
grave_knight | elite | 6 | 42 | smash
""")
ENEMY_COLUMNS = "kind,type,damage,health,special,special_turn,special_hit,on_spawn,on_hit,on_death"
BIOMES = ["forest", "forest", "snow", "desert", "morrowind", "outland", "japan"]
MAPS = range(1, 76)

# The tutorial points at these very cells.
TUTORIAL_BOARDS = {
    1: "0;0;start|-1;1;enemy 001000|0;2;spellbox lunge_box|-1;3;enemy 001100|0;4;spellbox storm_box|"
       "0;5;card_levelup select|0;6;enemy 110011",
    2: "0;0;start|-1;1;enemy 001100|-1;2;chest gold3|0;2;buff damage_buff|-1;3;shop_spell|0;4;enemy 101100|"
       "-1;5;card_levelup select|0;6;buff spring|-1;7;enemy 111010",
    3: "0;0;start|0;1;enemy 100010|0;2;chest gold4|0;3;shop_sphere|0;4;enemy 011100|-1;5;buff spring|"
       "0;5;spellbox choice_box|0;6;enemy 002000",
}
# Each pays in full for the tutorial steps that follow it.
TUTORIAL_PRIZES = {1: "mdust 200;steel 5;wp_dagger", 2: "mdust 200;wp_dagger",
                   3: "mdust 400;wp_dagger;hr_knight 10;token_hero 1", 4: "mdust 400;shard_common 10;bt_wayfarer",
                   5: "mdust 500;hr_mage 10"}
BOONS = ["chest gold1", "chest gold2", "chest gold3", "spellbox choice_box", "spellbox common_box", "secret", "secret",
         "shop_spell", "shop_sphere", "card_levelup select", "classbonus", "buff damage_buff", "buff magick_buff",
         "buff health_buff", "buff defence_buff", "buff spring"]
# The bosses of the competition come from these regions.
RIVAL_REGIONS = (3, 4, 6)
FORMATIONS = ["001100", "100010", "101010", "011001", "100110", "110011", "101110", "111011"]


def region_of(map_id):
    return 1 if map_id <= 3 else (map_id - 4) // 12 + 2


def roster(region):
    """The region's four common enemies and its boss."""
    kinds = [f"en_{enemy[0]}" for enemy in ENEMIES[5 * region - 5:5 * region]]
    return ";".join(kinds[:4]), kinds[4]


def board(seed, last_row, toughest):
    """A lens of cells from one start to one boss, where every other row is a fight."""
    draw = random.Random(seed).random  # The one method whose numbers Python promises never to change.
    pick = lambda items: items[int(draw() * len(items))]
    cells = ["0;0;start"]
    prize_row = pick(range(2, last_row - 1, 2))
    for y in range(1, last_row):
        boons = ["buff spring"] if y == last_row - 1 else []
        if y == prize_row:
            boons = ["prize_chest " + pick(["equip_random_common", "card_random", "hero_card_random"])]
        for x in (-1, 0) if y % 2 else (-1, 0, 1):
            if y % 2 and y < last_row - 1:
                cells.append(f"{x};{y};enemy {pick(FORMATIONS[:toughest])}")
            else:
                new_in_row = [boon for boon in BOONS if f";{y};{boon}" not in "|".join(cells)]
                cells.append(f"{x};{y};{boons.pop() if boons else pick(new_in_row)}")
    return "|".join(cells + [f"0;{last_row};enemy {'102010' if toughest > 4 else '002000'}"])


def cells_cell(cells):
    return ";".join(f"[{cell};]" for cell in cells.split("|"))


def enemy_row(kind, enemy_type, damage, health, special, *reactions):
    return (f"en_{kind}", enemy_type, damage, health, special and f"sm_{special}", 35, 10, *reactions)


def ladder(step, tutorial, early, middle, late):
    """Enemies grow gently over the tutorial's maps, whose fights are scripted; fastest from there to map 15, while the
    player's first levels, cards and buildings come fastest; more slowly up to map 30, where the player's growth slows
    too; and then steadily."""
    return (tutorial * min(step, 4) + early * min(max(0, step - 4), 11) + middle * min(max(0, step - 15), 15) +
            late * max(0, step - 30))


def prize_item(step):
    """A map's item goes round the six slots that every class wears, so that every player's gear grows alike and a
    map's difficulty does not hang on the luck of earlier draws."""
    _, prefix, _, names, _ = GEAR[step % 6]
    return f"{prefix}_{names.split()[min(3, step // 20)]}"


def write_difficulty(name, tier):
    folder = f"combat_difficulties/{name}/"
    balances, rewards = [], []
    for map_id in MAPS:
        step = map_id - 1 + 60 * tier
        enemies, boss = roster(region_of(map_id))
        # Each Normal map's own factor evens out what its board and roster make of the ladder.
        strength = NORMAL_STRENGTH.get(map_id, 1.0) if tier == 0 else 1.0
        damage = (0.7 + ladder(step, 0.10, 0.168, 0.045, 0.052)) * strength
        health = (0.8 + ladder(step, 0.15, 0.252, 0.07, 0.083)) * strength
        balances.append((map_id, f"{damage:.2f}", f"{health:.2f}", 0.05, 0.08, 2,
                         enemies + ";en_totem_mending" * (map_id > 8), boss, "en_grave_knight" * (map_id > 5)))
        prize = f"mdust {300 + 60 * step};steel {4 + step // 2};token_hero {2 + step // 4};card_random {6 + step} " \
                f"{10 + step};hero_card_random {4 + step};{prize_item(step)}"
        chest = f"crystal {15 + 5 * tier};mdust {200 + 50 * step};silver {2 + step // 5}"
        if tier == 0:
            prize = TUTORIAL_PRIZES.get(map_id, prize)
            chest = "sp_attack 15;mdust 500" if map_id == 2 else chest
        rewards.append((map_id, f"exp {2 + step // 2};mdust {5 + 2 * step}", f"exp {40 + 15 * step};{prize}",
                        f"{['silver', 'mithril', 'duranium'][tier]} 2 20" * (step > 5),
                        chest * (map_id in (2, 6, 7) or map_id > 7 and map_id % 3 == 0), f"crystal {5 + 5 * tier}"))
    table(folder + "level_difficulties",
          "map_id,base_damage,base_health,add_damage,add_health,gain_step,enemies,boss,elites", balances)
    table(folder + "map_rewards", "map_id,cell_prize,map_prize,map_chance_prize,region_prize,chest_prize", rewards)
    table(folder + "region_rewards", "region_id,region_prize",
          [(region, f"crystal {25 * region * (tier + 1)};key_lb_chest_{tier + 1} {region}") for region in range(1, 8)])


def write():
    table("combat/enemy_spells", "kind,rarity,targeting,icon,is_attack," + ACTION_COLUMNS,
          [(f"sm_{kind}", "common", targeting, kind, int("phys_damage" in text or kind == "vampirism"), *actions(text))
           for kind, targeting, text in SPECIALS])
    table("combat/enemy", ENEMY_COLUMNS, [enemy_row(*enemy) for enemy in ENEMIES])
    table("dice_event/event_enemy", "event,kill_drop,win_drop," + ENEMY_COLUMNS,
          [(event, "event_coin 10", "event_dice 1", *enemy_row("fair_jester", "elite", 6, 40, "theft"))
           for event, _, _ in economy.FAIRS])
    table("combat/board_maps", "id,region,energy,biome,cells",
          [(i, region_of(i), min(5, 1 + i // 2), BIOMES[region_of(i) - 1],
            cells_cell(TUTORIAL_BOARDS.get(i) or board(i, 8 + 2 * min(3, i // 12), min(8, 2 + i // 3)))) for i in MAPS])
    for tier, name in enumerate(("normal", "hard", "heroic")):
        write_difficulty(name, tier)

    table("bonus_maps/bonus_maps", "id,energy,cells", [(i, 4, cells_cell(board(100 + i, 10, 3))) for i in range(1, 7)])
    table("bonus_maps/bonus_difficulties", "id,biome,enemies,boss",
          [(i, BIOMES[i], *roster(i + 1)) for i in range(1, 7)])
    table("bonus_maps/bonus_rewards", "id,cell_prize,map_prize",
          [(i, "mdust 10", f"exp 60;{prize}") for i, prize in enumerate(
              ("mdust 900", "steel 12;silver 2", "card_random 12 18", "equip_random 2", "token_hero 6"), 1)])
    table("bonus_maps/bonus_rewards_scaling",
          "min_lvl,max_lvl,mdust_multi,card_multi,equip_multi,steel_multi,silver_multi",
          [(15 * i + 1, 15 * i + 15, 1 + i, 1 + i / 2, 1 + i / 4, 1 + i / 2, 1 + i / 2) for i in range(5)])

    rivals = [(*roster(region), BIOMES[region - 1]) for region in RIVAL_REGIONS]
    table("rating_competitions/bosses", "boss,final_action,enemies,elites,placement,biome",
          [(boss, "max_damage", enemies, "en_grave_knight", "102010", biome) for enemies, boss, biome in rivals])
    table("rating_competitions/seasons", "index,boss,immunities",
          [(index, rival[1], "stun;freeze") for index, rival in enumerate(rivals)])
    table("rating_competitions/rewards", "min_place,max_place,reward",
          [(low, high, f"crystal {prize};mdust {prize * 20}")
           for low, high, prize in ((1, 1, 300), (2, 3, 200), (4, 10, 100), (11, 100, 40))])
    table("rating_competitions/references", "key,value", [
        "start_requirement,level 7", "attempt_price,free;ads;crystal 20", "nickname_price,0;crystal 50",
        "boss_final_round,15", "nickname_length,3;16", "select_mastery_rounds,2;6;10", "buy_sphere_rounds,4;12",
        "levelup_card_rounds,3;8", "return_exile_rounds,7;13", "round_reward,gold 10",
        "possible_bosses," + ";".join(rival[1] for rival in rivals), "boss_possible_immunities,stun;freeze;poison",
        "boss_immunities_take_count,2", "comp_first_date,06.01.2025_00:00", "comp_duration,7D", "comp_cooldown,0",
        "comp_start_time,0", "comp_finish_time,0"])


RIVALS = [roster(region)[1] for region in RIVAL_REGIONS]
