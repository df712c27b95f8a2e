"""What the player reads, in English and Russian side by side. A kind is its own key; "__VALUE1__" and the like are
filled in by the game and must appear in both languages."""
import json

import re

import campaign
import cards
import economy
import heroes
from common import TEXTS, records

HEROES = records("""
hr_knight | Sir Aldric the Steadfast | Сэр Олдрик Стойкий
hr_mage | Wenna of the Mists | Венна из Туманов
hr_knight_holy | Brother Cassel, Oathsworn | Брат Кассель, Давший Обет
hr_mage_fire | Ysolde Emberhand | Изольда Тлеющая Рука
hr_mage_naga | Sythra of the Deep Fen | Ситра из Глубокой Топи
hr_paladin | Dame Orla the Bright | Дама Орла Светлая
hr_paladin_endurance | Gorrim Stonevow | Горрим Каменный Обет
hr_assassin | Kaede Nightreed | Каэдэ Ночной Тростник
knight | Knight | Рыцарь
mage | Mage | Маг
paladin | Paladin | Паладин
assassin | Shadow | Тень
hr_knight_active | Banner Charge | Натиск под знаменем
hr_mage_active | Frost Veil | Морозная вуаль
hr_knight_holy_active | Oath of Light | Клятва света
hr_mage_fire_active | Cinder Rain | Пепельный дождь
hr_mage_naga_active | Fen Rot | Гниль топей
hr_paladin_active | Aegis of Dawn | Эгида рассвета
hr_paladin_endurance_active | Stonevow | Каменный обет
hr_assassin_active | Thousand Cuts | Тысяча порезов
hr_knight_desc | A sworn shield of the Vell, Aldric has held every bridge he was sent to. Steel, patience and a banner that never dips. | Присяжный щит Велла: Олдрик удержал каждый мост, куда его посылали. Сталь, терпение и знамя, что никогда не склоняется.
hr_mage_desc | Wenna reads the mist the way others read letters. Her cold sorcery slows a whole line of foes to a crawl. | Венна читает туман, как другие читают письма. Её холодное колдовство сковывает целый строй врагов.
hr_knight_holy_desc | Cassel swore his sword to the light of the old chapels. Every blow he lands carries a spark of it. | Кассель поклялся мечом свету старых часовен. В каждом его ударе горит искра этого света.
hr_mage_fire_desc | Ysolde burned her first spellbook by accident and has never stopped since. What she touches keeps smouldering. | Изольда сожгла свою первую книгу заклинаний случайно и с тех пор не останавливается. Всё, чего она коснётся, тлеет.
hr_mage_naga_desc | Sythra rose from the drowned fens with their patience. Her rot creeps through armour and wears the strongest down. | Ситра поднялась из затопленных топей с их терпением. Её гниль просачивается сквозь доспех и изводит сильнейших.
hr_paladin_desc | Dame Orla stands where the fight is thickest and shrugs off the worst of it. Her wards mend as she strikes. | Дама Орла встаёт туда, где бой гуще всего, и сносит худшие удары. Её обереги лечат, пока она разит.
hr_paladin_endurance_desc | Gorrim took a vow of stone: never to step back. Those who strike him pay for it twice over. | Горрим дал каменный обет: ни шагу назад. Кто бьёт его, расплачивается вдвойне.
hr_assassin_desc | Kaede moves between two heartbeats. Her blades open wounds that keep bleeding long after she has gone. | Каэдэ движется между двумя ударами сердца. Её клинки оставляют раны, что кровоточат ещё долго после её ухода.
""")

CARDS = records("""
sp_attack | Strike | Удар
sp_icearrow | Ice Arrow | Ледяная стрела
sp_javelin | Javelin | Дротик
sp_shield_small | Buckler | Малый щит
sp_heal | Mend | Исцеление
sp_toxic | Toxic Cloud | Ядовитое облако
sp_hailarrows | Hail of Arrows | Град стрел
sp_fireball | Fireball | Шар огня
sp_magickwaepon | Runed Edge | Рунный меч
sp_shield_strike | Shield Bash | Удар щитом
sp_piercinglunge | Piercing Lunge | Пронзающий выпад
sp_stormarrows | Storm of Arrows | Буря стрел
sp_magickarmor | Warding Robe | Охранное облачение
sp_elementalpower | Elemental Surge | Прилив стихий
sp_ice_lightning | Rime Bolt | Ледяная молния
sp_shield_heal | Sheltering Light | Укрывающий свет
sp_drop_anchor | Drop Anchor | Отдать якорь
sp_water_vortex | Whirlpool | Водоворот
sp_armor_faith | Armour of Faith | Доспех веры
sp_punish | Punish | Кара
sp_shield_vengeance | Shield of Vengeance | Щит возмездия
sp_vigilance | Vigilance | Бдительность
sp_ninjato | Short Blade | Короткий клинок
sp_shaken | Throwing Stars | Метательные звёзды
sp_hankyu | Half Bow | Полулук
sp_poisonous_kunai | Venom Kunai | Ядовитый кунай
sp_nemuribi | Sleep Dust | Сонная пыль
sp_makibishi | Caltrops | Шипы
sp_torinoko | Smoke Egg | Дымовое яйцо
sp_addition | Second Wind | Второе дыхание
sp_actionrecovery | Quick Breath | Быстрый вдох
sp_reset | Cleanse | Очищение
sp_quick_cut | Quick Cut | Быстрый порез
sp_heavy_blow | Heavy Blow | Тяжёлый удар
sp_wide_swing | Wide Swing | Широкий взмах
sp_spark | Spark | Искра
sp_ember | Ember | Уголёк
sp_pommel_strike | Pommel Strike | Удар навершием
sp_brace | Brace | Стойка
sp_sling | Sling | Праща
sp_high_volley | High Volley | Навесной залп
sp_hunters_mark | Hunter's Mark | Метка охотника
sp_hush | Hush | Тишина
sp_leech_blade | Leech Blade | Клинок-пиявка
sp_frost_snare | Frost Snare | Морозный силок
sp_unravel | Unravel | Распутать
sp_rend | Rend | Разрыв
sp_chain_spark | Chain Spark | Цепная искра
sp_wildfire | Wildfire | Лесной пожар
sp_blight | Blight | Порча
sp_moonward | Moonward | Лунный оберег
sp_bewilder | Bewilder | Смятение
sp_bulwark | Bulwark | Оплот
sp_recollect | Recollect | Воспоминание
sp_blade_dance | Blade Dance | Танец клинков
sp_starfall | Starfall | Звездопад
sp_banish | Banish | Забвение
sp_second_dawn | Second Dawn | Второй рассвет
sp_long_winter | Long Winter | Долгая зима
sp_creeping_doom | Creeping Doom | Ползучая гибель
sp_sanctuary | Sanctuary | Убежище
card_single | Single use | Одноразовая
card_exile | Exile | Изгнание
""")

ENEMIES = records("""
en_bramble_wolf | Bramble Wolf | Терновый волк
en_toadcap | Toadcap | Жабий гриб
en_footpad | Footpad | Разбойник
en_poacher | Poacher | Браконьер
en_old_tusk | Old Tusk | Старый Клык
en_bark_warden | Bark Warden | Страж коры
en_hedge_witch | Hedge Witch | Ведьма-знахарка
en_web_mother | Web Mother | Мать паутины
en_thorn_sprite | Thorn Sprite | Дух шиповника
en_briar_queen | The Briar Queen | Королева терний
en_rime_wolf | Rime Wolf | Инеистый волк
en_snow_wisp | Snow Wisp | Снежный огонёк
en_ice_troll | Ice Troll | Ледяной тролль
en_frost_seer | Frost Seer | Морозный провидец
en_hoar_king | The Hoar King | Седой король
en_dune_raider | Dune Raider | Налётчик дюн
en_sand_stinger | Sand Stinger | Песчаное жало
en_tomb_archer | Tomb Archer | Лучник гробниц
en_dust_caller | Dust Caller | Призыватель пыли
en_glass_sultan | The Glass Sultan | Стеклянный султан
en_spore_hulk | Spore Hulk | Споровый громила
en_ash_bat | Ash Bat | Пепельный нетопырь
en_egg_clutch | Egg Clutch | Кладка яиц
en_cinder_priest | Cinder Priest | Жрец золы
en_mould_tyrant | The Mould Tyrant | Плесневый тиран
en_rift_hound | Rift Hound | Гончая разлома
en_void_eye | Void Eye | Око пустоты
en_shard_golem | Shard Golem | Осколочный голем
en_star_imp | Star Imp | Звёздный бесёнок
en_hollow_regent | The Hollow Regent | Пустой регент
en_lantern_ghost | Lantern Ghost | Фонарный призрак
en_masked_blade | Masked Blade | Клинок в маске
en_river_ogre | River Ogre | Речной огр
en_paper_fox | Paper Fox | Бумажная лиса
en_storm_warlord | The Storm Warlord | Владыка бурь
en_mimic | Mimic | Мимик
en_mimic_range | Spitting Mimic | Плюющийся мимик
en_mimic_boss | Mimic Hoard | Мимик-сокровищница
en_spider_summon | Spiderling | Паучок
en_totem_mending | Mending Totem | Тотем исцеления
en_grave_knight | Grave Knight | Могильный рыцарь
en_fair_jester | The Fair Jester | Ярмарочный шут
en_unknown | Unknown foe | Неизвестный враг
sm_attack | Attack | Атака
sm_smash | Smash | Сокрушение
sm_venom | Venom Bite | Ядовитый укус
sm_scorch | Scorch | Опаление
sm_chill | Chill | Озноб
sm_hex | Hex | Сглаз
sm_sap | Sap | Изнурение
sm_mark | Death Mark | Смертная метка
sm_wither | Wither | Иссушение
sm_theft | Pickpocket | Карманник
sm_vampirism | Drain | Высасывание
sm_attack_final | Last Stand | Последний рубеж
sm_mend | Mend Kin | Лечение сородича
sm_ward | Ward Kin | Оберег сородича
sm_rage | Rage | Ярость
sm_taunt | Taunt | Провокация
sm_brood | Brood | Выводок
sm_attack_desc | Deals __VALUE1__ damage. | Наносит __VALUE1__ урона.
sm_smash_desc | A crushing blow: deals __VALUE1__ damage. | Сокрушительный удар: наносит __VALUE1__ урона.
sm_venom_desc | Deals __VALUE1__ damage and poisons: loses __VALUE2__% health each turn for __VALUE3__ {turn/turns}. | Наносит __VALUE1__ урона и отравляет: __VALUE3__ {ход/хода/ходов} цель теряет по __VALUE2__% здоровья.
sm_scorch_desc | Deals __VALUE1__ damage and sets alight: __VALUE2__ damage over __VALUE3__ {turn/turns}. | Наносит __VALUE1__ урона и поджигает: __VALUE2__ урона за __VALUE3__ {ход/хода/ходов}.
sm_chill_desc | Deals __VALUE1__ damage and freezes __VALUE2__ {card/cards} in the hand for __VALUE3__ {turn/turns}. | Наносит __VALUE1__ урона и замораживает __VALUE2__ {карту/карты/карт} в руке на __VALUE3__ {ход/хода/ходов}.
sm_hex_desc | Weakens: deals __VALUE1__% less damage for __VALUE2__ {turn/turns}. | Ослабляет: наносит на __VALUE1__% меньше урона __VALUE2__ {ход/хода/ходов}.
sm_sap_desc | Deals __VALUE1__ damage and takes __VALUE2__ {action point/action points} for __VALUE3__ {turn/turns}. | Наносит __VALUE1__ урона и отнимает __VALUE2__ {очко/очка/очков} действия на __VALUE3__ {ход/хода/ходов}.
sm_mark_desc | Marks for death: takes __VALUE1__% more damage for __VALUE2__ {turn/turns}. | Метка смерти: получает на __VALUE1__% больше урона __VALUE2__ {ход/хода/ходов}.
sm_wither_desc | Deals __VALUE1__ damage; the target cannot be healed for __VALUE2__ {turn/turns}. | Наносит __VALUE1__ урона; цель не может лечиться __VALUE2__ {ход/хода/ходов}.
sm_theft_desc | Steals up to __VALUE1__ gold and heals __VALUE2__% for each coin taken. | Крадёт до __VALUE1__ золота и лечится на __VALUE2__% за каждую монету.
sm_vampirism_desc | Deals __VALUE1__% of its damage and heals by what it dealt. | Наносит __VALUE1__% своего урона и лечится на нанесённое.
sm_attack_final_desc | Its last blow, when the rounds run out. | Последний удар, когда раунды кончаются.
sm_mend_desc | Heals itself or an ally by __VALUE1__. | Лечит себя или союзника на __VALUE1__.
sm_ward_desc | Gives itself or an ally __VALUE1__ shield. | Даёт себе или союзнику __VALUE1__ щита.
sm_rage_desc | Rages: +__VALUE1__% damage for __VALUE2__ {turn/turns}. | Ярость: +__VALUE1__% к урону на __VALUE2__ {ход/хода/ходов}.
sm_taunt_desc | Draws every attack for __VALUE1__ {turn/turns} and gains __VALUE2__ shield. | Притягивает все атаки __VALUE1__ {ход/хода/ходов} и получает __VALUE2__ щита.
sm_brood_desc | Calls __VALUE2__ __VALUE1__ to the fight. | Призывает в бой: __VALUE1__ × __VALUE2__.
on_death_spawn | On death, __VALUE2__ × __VALUE1__ take its place | После смерти его место занимают: __VALUE1__ × __VALUE2__
steal_gold | Each hit steals __VALUE1__ gold and heals it __VALUE2__% for every coin | Каждый удар крадёт __VALUE1__ золота и лечится на __VALUE2__% за каждую монету
vampirism | Heals by the damage it deals | Лечится на нанесённый урон
""")

# Each effect reads as what it does; the numbers come from the row that gives it. An item's special is shown after
# a sign of its own, so those begin with the number.
EFFECTS = records("""
damage_buff | +__VALUE1__% damage | +__VALUE1__% к урону
magick_buff | +__VALUE1__% magic | +__VALUE1__% к магии
defence_buff | +__VALUE1__% defence | +__VALUE1__% к защите
health_buff | +__VALUE1__% health | +__VALUE1__% к здоровью
luck_buff | +__VALUE1__% luck | +__VALUE1__% к удаче
life | +__VALUE1__ health | +__VALUE1__ к здоровью
alldamage | +__VALUE1__% to all damage | +__VALUE1__% ко всему урону
critdamage | +__VALUE1__% critical damage | +__VALUE1__% к силе крита
critchance | +__VALUE1__% critical chance | +__VALUE1__% к шансу крита
resources | +__VALUE1__% resources from levels | +__VALUE1__% ресурсов с уровней
postatk_effchance | After an attack, __CHANCE__% chance of an effect | После атаки — шанс __CHANCE__% наложить эффект
drop_gold_for_kill | +__VALUE1__ gold for each kill | +__VALUE1__ золота за каждое убийство
mastery_exp_for_kill | +__VALUE1__ mastery experience for each kill | +__VALUE1__ опыта мастерства за каждое убийство
class_bonus | Class bonus | Бонус класса
provoke_permanent | Enemies must attack this one | Враги обязаны атаковать эту цель
spawn_en_spider_summon | __VALUE1__ {spiderling hatches/spiderlings hatch} every __VALUE2__ {turn/turns} | Раз в __VALUE2__ {ход/хода/ходов} вылупляются паучки: __VALUE1__
defence_blessing | +__VALUE1__% defence | +__VALUE1__% к защите
life_blessing | +__VALUE1__% health | +__VALUE1__% к здоровью
alldamage_blessing | +__VALUE1__% to all damage | +__VALUE1__% ко всему урону
critdamage_blessing | +__VALUE1__% critical damage | +__VALUE1__% к силе крита
critchance_blessing | +__VALUE1__% critical chance | +__VALUE1__% к шансу крита
resources_blessing | +__VALUE1__% resources from levels | +__VALUE1__% ресурсов с уровней
damage_equipment | __VALUE1__% damage | __VALUE1__% к урону
magick_equipment | __VALUE1__% magic | __VALUE1__% к магии
actionbonus_equipment | __VALUE1__ {action point/action points} in the first round | __VALUE1__ {очко/очка/очков} действия в первом раунде
defence_equipment | __VALUE1__% defence | __VALUE1__% к защите
extralife_equipment | Once per run, rise again with __VALUE1__% health | Раз за поход — восстать с __VALUE1__% здоровья
lifesteal_equipment | Heal for __VALUE1__% of the damage you deal | Лечит на __VALUE1__% нанесённого урона
evasion_equipment | __VALUE1__% chance to dodge an attack | Шанс __VALUE1__% уклониться от атаки
allbooster_equipment | __VALUE1__% to every stat | __VALUE1__% ко всем параметрам
fireweapon_equipment | __VALUE1__% chance to set the target alight for __VALUE2__ damage over __VALUE3__ {turn/turns} | Шанс __VALUE1__% поджечь цель: __VALUE2__ урона за __VALUE3__ {ход/хода/ходов}
iceweapon_equipment | __VALUE1__% chance to freeze the target for __VALUE2__ {turn/turns} | Шанс __VALUE1__% заморозить цель на __VALUE2__ {ход/хода/ходов}
doubleheal_equipment | __VALUE1__% chance to heal twice as much | Шанс __VALUE1__% исцелиться вдвое сильнее
mastery_multi_equipment | __VALUE1__% from masteries | __VALUE1__% к действию мастерства
mastery_exp_equipment | __VALUE1__% mastery experience | __VALUE1__% опыта мастерства
spheredmg_equipment | __VALUE1__% damage for each sphere | __VALUE1__% урона за каждую сферу
minhpdmg_equipment | __VALUE1__% damage while below half health | __VALUE1__% урона, пока здоровья меньше половины
minhpmdmg_equipment | __VALUE1__% magic while below half health | __VALUE1__% магии, пока здоровья меньше половины
minhpcritch_equipment | __VALUE1__% critical chance while below half health | __VALUE1__% к шансу крита, пока здоровья меньше половины
maxhpdmg_equipment | __VALUE1__% damage while at full health | __VALUE1__% урона при полном здоровье
maxhpmdmg_equipment | __VALUE1__% magic while at full health | __VALUE1__% магии при полном здоровье
maxhpcritch_equipment | __VALUE1__% critical chance while at full health | __VALUE1__% к шансу крита при полном здоровье
discount_equipment | Shops on the board cost __VALUE1__% less | Лавки на поле дешевле на __VALUE1__%
lvcard_equipment | Start the run with __VALUE1__ {card/cards} levelled up | Улучшенных карт в начале похода: __VALUE1__
treasure_equipment | __VALUE1__% gold from chests | __VALUE1__% золота из сундуков
faststart_equipment | __VALUE1__ {card/cards} in the first hand | __VALUE1__ {карта/карты/карт} в первой руке
cardhunter_equipment | __VALUE1__% chance of rarer cards | __VALUE1__% к шансу редких карт
damage | +__VALUE1__% damage for __VALUE2__ {turn/turns} | +__VALUE1__% к урону на __VALUE2__ {ход/хода/ходов}
magickarmor | Magic damage taken is cut by __VALUE1__% for __VALUE2__ {turn/turns} | Магический урон снижен на __VALUE1__% на __VALUE2__ {ход/хода/ходов}
punishment | Reflects __VALUE1__% damage for __VALUE2__ {turn/turns} | Отражает __VALUE1__% урона __VALUE2__ {ход/хода/ходов}
magickweapon | Attacks deal __VALUE1__% more as magic for __VALUE2__ {turn/turns} | Атаки добавляют __VALUE1__% урона магией __VALUE2__ {ход/хода/ходов}
elementalpower | Elements strike __VALUE1__% harder for __VALUE2__ {turn/turns} | Стихии бьют на __VALUE1__% сильнее __VALUE2__ {ход/хода/ходов}
magickshield | The next magic attack is blocked | Следующая магическая атака блокируется
invulnerability | Takes no damage for __VALUE1__ {turn/turns} | Не получает урона __VALUE1__ {ход/хода/ходов}
extralife | Rises again with __VALUE1__% health | Восстаёт с __VALUE1__% здоровья
actionbonus | +__VALUE1__ {action point/action points} | +__VALUE1__ {очко/очка/очков} действия
buffcompany | Allies share this blessing | Союзники разделяют это благословение
defence | +__VALUE1__% defence for __VALUE2__ {turn/turns} | +__VALUE1__% к защите на __VALUE2__ {ход/хода/ходов}
provoke_duration | Draws every attack for __VALUE1__ {turn/turns} | Притягивает все атаки __VALUE1__ {ход/хода/ходов}
damage_immunity | Immune to the next hit | Невосприимчив к следующему удару
poison | Poisoned: __VALUE1__ damage over __VALUE2__ {turn/turns} | Отравление: __VALUE1__ урона за __VALUE2__ {ход/хода/ходов}
poison_health | Poisoned: loses __VALUE1__% health each turn for __VALUE2__ {turn/turns} | Яд: теряет __VALUE1__% здоровья за ход, __VALUE2__ {ход/хода/ходов}
ignite | Burning: __VALUE1__ damage over __VALUE2__ {turn/turns} | Горение: __VALUE1__ урона за __VALUE2__ {ход/хода/ходов}
ignite_physical | Burning: __VALUE1__ damage over __VALUE2__ {turn/turns} | Горение: __VALUE1__ урона за __VALUE2__ {ход/хода/ходов}
spoilage | Rotting: __VALUE1__ damage, healing cut by __VALUE2__%, for __VALUE3__ {turn/turns} | Гниение: __VALUE1__ урона, лечение слабее на __VALUE2__%, __VALUE3__ {ход/хода/ходов}
freeze | Frozen for __VALUE1__ {turn/turns} | Заморожен на __VALUE1__ {ход/хода/ходов}
stun | Stunned for __VALUE1__ {turn/turns} | Оглушён на __VALUE1__ {ход/хода/ходов}
burn_ap | Loses __VALUE1__ {action point/action points} for __VALUE2__ {turn/turns} | Теряет __VALUE1__ {очко/очка/очков} действия на __VALUE2__ {ход/хода/ходов}
weakness | Weakened by __VALUE1__% for __VALUE2__ {turn/turns} | На __VALUE2__ {ход/хода/ходов} урон ниже на __VALUE1__%
silence | Cannot cast specials for __VALUE1__ {turn/turns} | Без умений __VALUE1__ {ход/хода/ходов}
madness | __VALUE1__% chance to strike its own side | Шанс __VALUE1__% ударить своих
transformation | Turned into a harmless beast | Превращён в безобидного зверька
deathmark | Takes __VALUE1__% more damage for __VALUE2__ {turn/turns} | Получает на __VALUE1__% больше урона __VALUE2__ {ход/хода/ходов}
blockhealing | Cannot be healed for __VALUE1__ {turn/turns} | Не может лечиться __VALUE1__ {ход/хода/ходов}
highapcost | Cards cost __VALUE1__ more | Карты дороже на __VALUE1__
freeze_hand | __VALUE1__ {card/cards} in hand frozen for __VALUE2__ {turn/turns} | Заморожено карт в руке: __VALUE1__ на __VALUE2__ {ход/хода/ходов}
burn_ap_cell | Loses __VALUE1__ {action point/action points} for __VALUE2__ {fight/fights} | Теряет __VALUE1__ {очко/очка/очков} действия на __VALUE2__ {бой/боя/боёв}
holy_stack | Holy mark: each one makes holy strikes hit harder | Святая метка: каждая усиливает святые удары
bleeding_stack | Bleeding: __VALUE1__ {wound/wounds} open | Кровоточит: __VALUE1__ {рана/раны/ран}
health_passive | +__VALUE1__ health | +__VALUE1__ к здоровью
damage_passive | +__VALUE1__ damage | +__VALUE1__ к урону
magick_passive | +__VALUE1__ magic | +__VALUE1__ к магии
defence_passive | +__VALUE1__ defence | +__VALUE1__ к защите
critchance_passive | +__VALUE1__% critical chance | +__VALUE1__% к шансу крита
critdamage_passive | +__VALUE1__% critical damage | +__VALUE1__% к силе крита
luck_passive | +__VALUE1__ luck | +__VALUE1__ к удаче
""")

# A mastery lasts the run; a sphere is its bought twin. Both read the same.
BOONS = records("""
damage | Might | Мощь | +__VALUE1__% damage | +__VALUE1__% к урону
magick | Lore | Знание | +__VALUE1__% magic | +__VALUE1__% к магии
defence | Guard | Защита | +__VALUE1__% defence | +__VALUE1__% к защите
luck | Fortune | Удача | +__VALUE1__% luck | +__VALUE1__% к удаче
critdamage | Ruin | Разрушение | +__VALUE1__% critical damage | +__VALUE1__% к силе крита
critchance | Keen Eye | Зоркий глаз | +__VALUE1__% critical chance | +__VALUE1__% к шансу крита
lifesteal | Thirst | Жажда | Heal for __VALUE1__% of the damage you deal | Лечит на __VALUE1__% нанесённого урона
evasion | Shadowstep | Шаг в тень | __VALUE1__% chance to dodge | Шанс __VALUE1__% уклониться
critic | Deadly Aim | Смертельный прицел | +__VALUE1__% critical chance and +__VALUE2__% critical damage | +__VALUE1__% к шансу и +__VALUE2__% к силе крита
allbooster | Harmony | Гармония | +__VALUE1__% to every stat | +__VALUE1__% ко всем параметрам
persistence | Persistence | Упорство | +__VALUE1__% damage for each turn of the fight | +__VALUE1__% урона за каждый ход боя
patronage | Patronage | Покровительство | __VALUE1__% chance to shrug off a harmful effect | Шанс __VALUE1__% сбросить вредный эффект
rebound | Rebound | Отдача | Returns __VALUE1__% of the damage taken | Возвращает __VALUE1__% полученного урона
fireweapon | Flame Edge | Пламенный клинок | __VALUE1__% chance to burn for __VALUE2__ over __VALUE3__ {turn/turns} | Шанс __VALUE1__% поджечь: __VALUE2__ урона за __VALUE3__ {ход/хода/ходов}
iceweapon | Frost Edge | Морозный клинок | __VALUE1__% chance to freeze for __VALUE2__ {turn/turns} | Шанс __VALUE1__% заморозить на __VALUE2__ {ход/хода/ходов}
toxicweapon | Venom Edge | Ядовитый клинок | __VALUE1__% chance to poison for __VALUE2__ to __VALUE3__ over __VALUE4__ {turn/turns} | Шанс __VALUE1__% отравить: от __VALUE2__ до __VALUE3__ урона за __VALUE4__ {ход/хода/ходов}
forcewave | Force Wave | Волна силы | A wave of force | Волна силы
actionbonus | Haste | Спешка | +__VALUE1__ {action point/action points} | +__VALUE1__ {очко/очка/очков} действия
""")

GEAR = records("""
wp_dagger | Squire's Dagger | Кинжал оруженосца
wp_oakblade | Oakheart Blade | Клинок дубового сердца
wp_moonsabre | Moon Sabre | Лунная сабля
wp_kingsbane | Kingsbane | Погибель королей
wp_dawnfang | Dawnfang | Клык рассвета
gl_mitts | Leather Mitts | Кожаные рукавицы
gl_archer | Archer's Gloves | Перчатки лучника
gl_duelist | Duelist's Gloves | Перчатки дуэлянта
gl_wyrmhide | Wyrmhide Gauntlets | Рукавицы из кожи змея
gl_starforged | Starforged Gauntlets | Звёздокованые рукавицы
am_acorn | Acorn Charm | Желудёвый оберег
am_amber | Amber Drop | Янтарная капля
am_tidepearl | Tide Pearl | Жемчужина прилива
am_sunstone | Sunstone | Солнечный камень
am_worldseed | Worldseed | Семя мира
hl_cap | Felt Cap | Войлочная шапка
hl_foresthood | Forest Hood | Лесной капюшон
hl_owlhelm | Owl Helm | Совиный шлем
hl_warcrown | War Crown | Боевой венец
hl_starcrown | Star Crown | Звёздный венец
ar_jerkin | Patched Jerkin | Латаная куртка
ar_ranger | Ranger's Coat | Куртка следопыта
ar_scalemail | Scale Mail | Чешуйчатый доспех
ar_wyrmplate | Wyrmplate | Латы змея
ar_starplate | Starplate | Звёздные латы
bt_wayfarer | Wayfarer's Boots | Сапоги странника
bt_ranger | Ranger's Boots | Сапоги следопыта
bt_mistwalkers | Mistwalkers | Туманные поступи
bt_wyrmstride | Wyrmstride | Поступь змея
bt_starstride | Starstride | Звёздная поступь
set_ranger | The Ranger's Kit | Снаряжение следопыта
set_wyrm | The Wyrm's Hide | Шкура змея
set_star | The Star Regalia | Звёздные регалии
""")
# The best items carry a line of their own.
LORE = records("""
wp_kingsbane | Forged to end a tyrant, and it remembers how. | Выкован, чтобы свергнуть тирана, и помнит, как это делается.
wp_dawnfang | Its edge is the first light over the marches. | Его лезвие — первый свет над пограничьем.
gl_wyrmhide | Cut from a wyrm that lost its last fight. | Скроены из змея, проигравшего свой последний бой.
gl_starforged | Cold to the touch, whatever the weather. | Холодны на ощупь в любую погоду.
am_sunstone | Warm even in the dead of a Rimefell night. | Тёплый даже глухой ночью Инеистых круч.
am_worldseed | Some say a forest sleeps inside it. | Говорят, внутри него спит целый лес.
hl_warcrown | Worn by the marcher lords in the long war. | Его носили владыки пограничья в долгую войну.
hl_starcrown | Nobody recalls who made it, only who wore it. | Никто не помнит, кто его сделал, — только кто носил.
ar_wyrmplate | Scales that once turned a dragon's fire. | Чешуя, что когда-то держала драконье пламя.
ar_starplate | Light as a cloak, hard as the night sky. | Лёгкие, как плащ, и твёрдые, как ночное небо.
bt_wyrmstride | Every step leaves a scorched print. | Каждый шаг оставляет опалённый след.
bt_starstride | They walk where there is no road. | Они ходят там, где нет дорог.
set_ranger | All four pieces: the road pays better. | Все четыре предмета: дорога платит щедрее.
set_wyrm | All four pieces: strike like the wyrm. | Все четыре предмета: бейте, как змей.
set_star | All four pieces: the stars lend you time. | Все четыре предмета: звёзды дарят вам время.
""")
SPECIAL_LORE = {"royal": ("Granted by the crown to its finest.", "Жалован короной лучшим из лучших."),
                "elder": ("Older than Vellmoor, and wiser.", "Старше Веллмура и мудрее его.")}
# Specials come in one kind for each class.
SPECIAL_GRADES = records("""
worn | Worn | Потёртый
fine | Fine | Добротный
runed | Runed | Рунный
royal | Royal | Королевский
elder | Elder | Древний
""")
SPECIAL_ITEMS = records("""
knight | Banner | стяг
mage | Grimoire | гримуар
paladin | Reliquary | ковчег
assassin | Smoke Pouch | дымный мешочек
""")

CASTLE = records("""
bl_town_hall | Town Hall | Ратуша
bl_store_mdust | Dust Vault | Хранилище пыли
bl_camp | Camp | Казармы
bl_library | Library | Библиотека
bl_forge | Forge | Кузница
bl_portal | Portal | Портал
bl_mine_power | Dust Mine | Пылевая шахта
bl_town_hall_desc | The heart of the castle. Each level lets you keep more magic dust from your travels. | Сердце замка. Каждый уровень позволяет хранить больше волшебной пыли из походов.
bl_store_mdust_desc | Deep cellars for magic dust: the higher it rises, the less of your loot spills away. | Глубокие погреба для волшебной пыли: чем выше уровень, тем меньше добычи пропадает.
bl_camp_desc | Where your heroes rest, train and change their gear. Raise it to welcome new heroes. | Здесь герои отдыхают, тренируются и меняют снаряжение. Улучшайте казармы, чтобы принять новых героев.
bl_library_desc | Study your cards and grow them stronger. Each level opens another slot in your deck. | Изучайте карты и делайте их сильнее. Каждый уровень открывает ещё одно место в колоде.
bl_forge_desc | Fuse, dismantle and forge gear. The hotter the forge, the rarer what leaves it. | Сливайте, разбирайте и куйте снаряжение. Чем жарче горн, тем более редкие вещи из него выходят.
bl_mine_power_desc | Miners dig magic dust out of the hill day and night. Collect it before the bins are full. | Горняки днём и ночью добывают из холма волшебную пыль. Соберите её, пока лари не переполнились.
bl_portal_desc | An old gate of standing stones. Through it lie contracts and hunts beyond the campaign. | Древние врата из стоячих камней. За ними ждут контракты и охоты помимо кампании.
ad_damage | Blessing of Might | Благословение мощи
ad_defence | Blessing of the Shield | Благословение щита
ad_resources | Blessing of Plenty | Благословение изобилия
ad_damage_hint | For your next run, every blow lands harder. | В следующем походе каждый удар будет сильнее.
ad_defence_hint | For your next run, foes find it harder to hurt you. | В следующем походе врагам будет труднее вас ранить.
ad_resources_hint | For your next run, levels pay out more. | В следующем походе уровни принесут больше добычи.
lb_ad_blessing_activated | __VALUE1__ is with you on your next run | __VALUE1__ сопровождает вас в следующем походе
ad_life_bonus | Gift of Life | Дар жизни
ad_damage_bonus | Gift of Might | Дар мощи
ad_armorboost_bonus | Gift of Iron | Дар железа
ad_chancecrit_bonus | Gift of the Keen Eye | Дар зоркости
ad_damagecrit_bonus | Gift of Ruin | Дар разрушения
ad_resources_bonus | Gift of Plenty | Дар изобилия
""")

SHOP = records("""
sh_ads_bonuses | Free Gifts | Бесплатные подарки
sh_chest_squire | Squire's Chest | Сундук оруженосца
sh_offer_scholar | Scholar's Bundle | Набор учёного
sh_offer_smith | Smith's Bundle | Набор кузнеца
sh_offer_wanderer | Wanderer's Bundle | Набор странника
sh_building_resource_1 | Pouch of Dust | Мешочек пыли
sh_building_resource_2 | Sack of Dust | Мешок пыли
sh_building_resource_3 | Cart of Dust | Телега пыли
sh_vip_1 | Patron I | Покровитель I
sh_vip_2 | Patron II | Покровитель II
sh_vip_3 | Patron III | Покровитель III
sh_vip_4 | Patron IV | Покровитель IV
sh_vip_5 | Patron V | Покровитель V
sh_lb_chest_1 | Iron Chest | Железный сундук
sh_lb_chest_2 | Silver Chest | Серебряный сундук
sh_lb_chest_3 | Royal Chest | Королевский сундук
sh_lb_chest_4 | Dragon Chest | Драконий сундук
sh_lb_book_1 | Apprentice's Tome | Фолиант ученика
sh_lb_book_2 | Scholar's Tome | Фолиант учёного
sh_lb_book_3 | Archmage's Tome | Фолиант архимага
sh_lb_mdust | Dust Barrel | Бочонок пыли
sh_lb_hero | Hall of Heroes | Зал героев
sh_lbgr_ammunition | Gear | Снаряжение
sh_lbgr_cards | Cards | Карты
sh_lbgr_mdust | Magic Dust | Волшебная пыль
sh_lbgr_hero_cards | Heroes | Герои
sh_lb_mdust_desc | Every __COUNT__th barrel is brimming: it holds far more dust. | Каждый __COUNT__-й бочонок полон до краёв: пыли в нём куда больше.
sh_lb_hero_hint | Cards of heroes you can already play. | Карты героев, за которых вы уже можете играть.
sh_ads_bonuses_desc | Watch an advert, take a gift. | Посмотрите рекламу — получите подарок.
sh_chest_squire_desc | Dust, steel and a silver key to start your forge. | Пыль, сталь и серебряный ключ, чтобы разжечь кузницу.
sh_lb_chest_1_desc | A plain iron-bound chest: mostly common gear, now and then something rare. | Простой окованный сундук: в основном обычное снаряжение, порой что-то редкое.
sh_lb_chest_2_desc | Silver locks keep better gear: rare pieces, and a fair chance of an epic one. | Серебряные замки берегут снаряжение получше: редкие вещи и неплохой шанс на эпическую.
sh_lb_chest_3_desc | A chest fit for a court: epic gear at the least, and sometimes a legend. | Сундук, достойный двора: не меньше чем эпическое снаряжение, а порой и легендарное.
sh_lb_chest_4_desc | Taken from a dragon's hoard. Legendary gear waits inside, and rumours of older things. | Взят из драконьей сокровищницы. Внутри ждёт легендарное снаряжение и слухи о вещах ещё древнее.
vip_level_percents | More of every reward at the end of a level | Больше каждой награды в конце уровня
vip_level_percents_exp | More experience at the end of a level | Больше опыта в конце уровня
vip_level_percents_mdust | More magic dust at the end of a level | Больше волшебной пыли в конце уровня
vip_energy_limit_delta | A larger energy reserve | Больший запас энергии
vip_magic_dust_limit_delta | Room for more magic dust | Место для большего запаса волшебной пыли
vip_card_shard_percents | More card shards | Больше осколков карт
vip_mine_speed_percents | The dust mine works faster | Пылевая шахта работает быстрее
vip_min_for_refresh_shop_daily_offers | Free refreshes of the daily offers | Бесплатное обновление товаров дня
vip_min_for_refresh_combat_select_mastery | A free new choice of masteries in a run | Бесплатный новый выбор мастерства в походе
vip_select_mastery_extra_slots | More masteries to choose from | Больше вариантов мастерства на выбор
vip_min_for_contract_attempt | Extra contract attempts | Дополнительные попытки контрактов
vip_sphere_max_extra_slots | Room for more spheres | Место для большего числа сфер
vip_min_for_refresh_combat_select_spell | A free new choice of cards in a run | Бесплатный новый выбор карт в походе
vip_min_for_refresh_combat_shop_spell | A free restock of the card merchant | Бесплатное обновление товара у торговца картами
vip_min_for_refresh_combat_shop_sphere | A free restock of the sphere merchant | Бесплатное обновление товара у торговца сферами
vip_min_for_resurrection | A free return to life in a run | Бесплатное воскрешение в походе
sh_offer_scholar_desc | Two scholar's bookmarks and a heap of dust for the library. | Две закладки учёного и гора пыли для библиотеки.
sh_offer_smith_desc | Steel, silver and a silver key: enough to keep the forge roaring. | Сталь, серебро и серебряный ключ — хватит, чтобы кузница не остывала.
sh_offer_wanderer_desc | Hero tokens and energy for a long road across the moors. | Жетоны героев и энергия для долгой дороги по пустошам.
lb_probability_colon | Chances: | Шансы:
""")
# How the shop names what a box may hold, by rarity.
DROP_WORDS = {"common": ("common", "обычный", "обычная"), "rare": ("rare", "редкий", "редкая"),
              "epic": ("epic", "эпический", "эпическая"), "legend": ("legendary", "легендарный", "легендарная"),
              "ancient": ("ancient", "древний", "древняя")}

PROFILE = records("""
avatar_default | Traveller | Путник
frame_default | Plain Frame | Простая рамка
banner_default | Plain Banner | Простое знамя
ribbon_default | Plain Ribbon | Простая лента
status_default | Newcomer | Новичок
avatar_alchemist | Alchemist | Алхимик
frame_dust | Dusty Frame | Пыльная рамка
frame_crystal | Crystal Frame | Хрустальная рамка
ribbon_champion | Champion's Ribbon | Лента чемпиона
banner_arena | Arena Banner | Знамя арены
status_hunter | Bounty Hunter | Охотник за головами
ribbon_diligent | Diligent Ribbon | Лента усердия
banner_hearth | Hearth Banner | Знамя очага
status_wayfarer | Wayfarer | Странник
avatar_mage | Mistcaller | Призывательница тумана
avatar_default_desc | Everyone starts somewhere. | Все с чего-то начинают.
frame_default_desc | A frame for any face. | Рамка для любого лица.
banner_default_desc | Your colours, plain and proud. | Ваши цвета, простые и гордые.
ribbon_default_desc | A ribbon for the road. | Лента в дорогу.
status_default_desc | Fresh from the village gate. | Только что из деревенских ворот.
avatar_alchemist_desc | Spend 10,000 magic dust. | Потратьте 10 000 волшебной пыли.
frame_dust_desc | Spend a million magic dust. | Потратьте миллион волшебной пыли.
frame_crystal_desc | Spend 500 crystals. | Потратьте 500 кристаллов.
ribbon_champion_desc | Take first place in a competition. | Займите первое место в турнире.
banner_arena_desc | Fight 10 competition battles. | Проведите 10 турнирных боёв.
status_hunter_desc | Complete 25 contracts. | Выполните 25 контрактов.
ribbon_diligent_desc | Complete 100 daily quests. | Выполните 100 ежедневных заданий.
banner_hearth_desc | Take 30 login rewards. | Получите 30 наград за вход.
status_wayfarer_desc | Win all 75 levels on Normal. | Пройдите все 75 уровней на сложности «Обычная».
avatar_mage_desc | Unlock the mage. | Откройте мага.
news_1 | Welcome to Vellmoor! The fair has come to town: roll the dice every day for prizes. | Добро пожаловать в Веллмур! В город приехала ярмарка: бросайте кости каждый день и выигрывайте призы.
""")

BOARD = records("""
common_box | Spell Crate | Ящик заклинаний
choice_box | Spell Chest | Сундук заклинаний
secret_box | Hidden Cache | Тайник
box_souls | Box of Souls | Шкатулка душ
passive_magic_box | Arcane Satchel | Тайная сума
epic_box_31 | Gilded Coffer | Золочёный ларец
levelup_box_any | Tutor's Box | Ларец наставника
lunge_box | Fencer's Case | Футляр фехтовальщика
storm_box | Archer's Quiver | Колчан лучника
secret_spells | Thieving Wind | Воровской ветер
secret_damage | Pitfall | Волчья яма
secret_debuff_ap | Sapping Mire | Изнуряющая топь
secret_heal | Hidden Spring | Скрытый родник
spring | Spring | Родник
gold1 | Coin Purse | Кошелёк
gold2 | Small Chest | Малый сундук
gold3 | Chest | Сундук
gold4 | Great Chest | Большой сундук
gold5 | Hoard | Клад
equip_random_common | Gear Chest | Сундук со снаряжением
hero_card_random | Hero Chest | Сундук героя
card_random | Card Chest | Сундук с картами
ev_fair | The Dice Fair | Ярмарка костей
ev_season_pass_fair | Fair Pass | Пропуск ярмарки
ev_welcome | Welcome Week | Неделя приветствия
""")

REGIONS = records("""
region1 | Hollowmere | Тихая заводь
region2 | The Bramblewood | Терновый лес
region3 | Rimefell | Инеистые кручи
region4 | The Ochre Wastes | Охристые пустоши
region5 | Ashen Fen | Пепельная топь
region6 | The Shattered Reach | Расколотый предел
region7 | Isles of the Paper Moon | Острова Бумажной Луны
""")

# The names of what can be paid, held or won.
# A name written beside its count, in each of its language's plural forms: one, few, many in Russian.
COUNTED_FORMS = {
    "shard_common": ("{Common Shard/Common Shards}", "{обычный осколок/обычных осколка/обычных осколков}"),
    "shard_rare": ("{Rare Shard/Rare Shards}", "{редкий осколок/редких осколка/редких осколков}"),
    "shard_epic": ("{Epic Shard/Epic Shards}", "{эпический осколок/эпических осколка/эпических осколков}"),
    "shard_legend": ("{Legendary Shard/Legendary Shards}",
                     "{легендарный осколок/легендарных осколка/легендарных осколков}"),
}

RESOURCES = records("""
exp | Experience | Опыт
prize_chest | Prize Chest | Призовой сундук
card | Card | Карта
weapon | Weapon | Оружие
armor | Armour | Доспех
mdust | Magic Dust | Волшебная пыль
crystal | Crystals | Кристаллы
energy | Energy | Энергия
steel | Steel | Сталь
silver | Silver | Серебро
mithril | Mithril | Мифрил
duranium | Duranium | Дюраний
vibranium | Starmetal | Звёздный металл
token_hero | Hero Token | Жетон героя
event_coin | Fair Coin | Ярмарочная монета
event_dice | Die | Кость
event_point | Fair Point | Очко ярмарки
gold | Gold | Золото
shard_common | Common Shard | Обычный осколок
shard_rare | Rare Shard | Редкий осколок
shard_epic | Epic Shard | Эпический осколок
shard_legend | Legendary Shard | Легендарный осколок
mastery_exp | Mastery Experience | Опыт мастерства
key_lb_chest_1 | Iron Key | Железный ключ
key_lb_chest_2 | Silver Key | Серебряный ключ
key_lb_chest_3 | Royal Key | Королевский ключ
key_lb_chest_4 | Dragon Key | Драконий ключ
key_lb_book_1 | Apprentice's Bookmark | Закладка ученика
key_lb_book_2 | Scholar's Bookmark | Закладка учёного
key_lb_book_3 | Archmage's Bookmark | Закладка архимага
""")

# The lines that the rules speak for themselves.
LINES = records("""
bt_ok | OK | ОК
bt_yes | Yes | Да
bt_no | No | Нет
bt_cancel | Cancel | Отмена
or | or | или
req_region | Win level __VALUE__ | Пройдите уровень __VALUE__
req_build | Build the __VALUE__ | Постройте: __VALUE__
lb_building_level | __NAME__ at level __LEVEL__ | __NAME__ (ур. __LEVEL__)
req_build_level | Raise the __NAME__ to level __LEVEL__ | Улучшите: __NAME__ до уровня __LEVEL__
req_hero_card | Find the card of __VALUE__ | Найдите карту героя: __VALUE__
req_unknown | Not yet | Пока недоступно
lb_subscription_required | Needs the Patron's subscription | Нужна подписка покровителя
msg_block | Blocked | Блок
msg_shield_block | Shielded | Щит
msg_crit_damage | __VALUE__! | __VALUE__!
msg_miss | Miss | Промах
msg_heal_double | Double heal! | Двойное лечение!
msg_patronage | Shrugged off | Сброшено
msg_error | Something went wrong: __VALUE__ | Что-то пошло не так: __VALUE__
exile_cards_restored | Exiled cards return to your deck | Изгнанные карты вернулись в колоду
lb_round | Round __VALUE__ | Раунд __VALUE__
lb_round_final | Final round | Последний раунд
resurrection_hp | Back with __VALUE__ health | Вернётся с __VALUE__ здоровья
ad_not_ready | No advert is ready yet. Try again in a moment. | Реклама ещё не готова. Попробуйте чуть позже.
activate_promo_code_failed | That code does not work. | Этот код не действует.
rewatch_time | No more adverts for now | Больше роликов пока нет
ask_exit_game | Leave Vellmoor for now? | Покинуть Веллмур?
ask_exit_game_title | Leaving? | Уходите?
lb_card_hold_to_read | Hold to read | Удержите карту
lb_disabled | This card cannot be played now | Эту карту сейчас нельзя сыграть
lb_not_enough_ap | Not enough action points | Не хватает очков действия
lb_no_target | No target for this card | Для этой карты нет цели
lb_card_frozen | This card is frozen | Эта карта заморожена
lb_exile_empty | No card has been exiled | Изгнанных карт нет
lb_card_wait | Wait until the last move has played out | Дождитесь конца прошлого действия
lb_card_gone | That card has left your hand | Эта карта уже ушла из руки
lb_target_gone | The foe you aimed at is gone | Противника, в которого вы метили, уже нет
lb_choose_spell | Choose a card | Выберите карту
lb_you_received | You received | Вы получили
mailbox_title | Mail | Почта
equip_sort_best | Best first | Лучшие
equip_sort_level | By level | По уровню
sh_lb_ads_timeout_alert | The next free opening is not ready yet. | Следующее бесплатное открытие ещё не готово.
qv_uev_RaitingFinish | The competition is over. Your place: __PLACE__. | Турнир окончен. Ваше место: __PLACE__.
lb_update_app_required | A new version of Vellmoor is out. Update to keep playing. | Вышла новая версия Vellmoor. Обновите игру, чтобы продолжить.
lb_update_app_recommended | A new version of Vellmoor is out. Update now? | Вышла новая версия Vellmoor. Обновить сейчас?
push_shop_awards | Your purchase is waiting for you in the castle. | Ваша покупка ждёт вас в замке.
push_notif_day1_1 | The camp fire is still warm. Come back to the road! | Костёр в лагере ещё тёплый. Возвращайтесь в путь!
push_notif_day1_2 | Your library has new pages to read. | В вашей библиотеке появились новые страницы.
push_notif_day3_1 | The Bramblewood is restless without you. | Терновый лес неспокоен без вас.
push_notif_day3_2 | Your forge has gone cold. Light it again! | Ваша кузница остыла. Разожгите её снова!
push_notif_day7_1 | A week on, the heroes of Vellmoor still wait for you. | Прошла неделя, а герои Веллмура всё ещё ждут вас.
push_notif_day7_2 | The fair is in town, and your dice are waiting. | В город приехала ярмарка, и ваши кости ждут.
push_notif_day30_1 | Vellmoor has missed you. A gift waits at the gate. | Веллмур скучал по вам. У ворот ждёт подарок.
push_notif_day30_2 | New foes have come to the marches. Will you answer? | В пограничье пришли новые враги. Вы ответите?
preload_loading | Loading | Загрузка
preload_audio | Tuning the lutes | Настраиваем лютни
preload_qv | Waking the services | Будим службы
preload_qv2 | Still waking the services | Всё ещё будим службы
preload_assets | Unpacking the chests | Распаковываем сундуки
preload_catalogs | Reading the catalogues | Читаем каталоги
preload_check | Checking for news | Проверяем новости
preload_download | Fetching new content | Загружаем новое содержимое
preload_getsize | Weighing the luggage | Взвешиваем поклажу
preload_conf_0 | Laying out the maps | Раскладываем карты
preload_conf_client | Reading the rules | Читаем правила
preload_conf_server | Asking the heralds | Спрашиваем глашатаев
lb_new_feature_default | Coming soon | Скоро
lb_bstat_mining_speed | Mining speed | Скорость добычи
lb_bstat_capacity | Capacity | Вместимость
lb_bstat_total_storage | Total storage | Общий запас
nf_camp_1 | Your heroes can rest and change their gear | Герои могут отдохнуть и сменить снаряжение
nf_camp_2 | Room for a second hero: the mage joins you | Место для второго героя: к вам присоединится маг
nf_forge_1 | Fuse three matching items into a stronger one | Сливайте три одинаковых предмета в один, более сильный
nf_forge_2 | Dismantle items into shards and forge new ones | Разбирайте предметы на осколки и куйте новые
nf_forge_3 | Forge the very kind of item you want | Куйте именно тот предмет, который нужен
nf_mine_power_1 | Mines magic dust while you are away | Добывает волшебную пыль, пока вас нет
nf_library_slot_1 | Deck slot 1 | Ячейка колоды 1
nf_library_slot_2 | Deck slot 2 | Ячейка колоды 2
nf_library_slot_3 | Deck slot 3 | Ячейка колоды 3
nf_library_slot_4 | Deck slot 4 | Ячейка колоды 4
nf_library_slot_5 | Deck slot 5 | Ячейка колоды 5
nf_library_slot_6 | Deck slot 6 | Ячейка колоды 6
nf_library_slot_7 | Deck slot 7 | Ячейка колоды 7
nf_library_slot_8 | Deck slot 8 | Ячейка колоды 8
it_cloud | Mist hides what waits here. | Туман скрывает, что ждёт здесь.
it_enemy_final | The last fight of the level: __VALUE__ {foe stands/foes stand} guard. | Последний бой уровня: __VALUE__ {враг стережёт/врага стерегут/врагов стерегут} путь.
it_enemy | A fight: __VALUE__ {foe/foes}. | Бой: __VALUE__ {враг/врага/врагов}.
it_start | The road starts here. | Отсюда начинается путь.
it_empty | An empty clearing. | Пустая поляна.
it_trap | Something is wrong about this place. | С этим местом что-то не так.
it_secret | A mystery: it may help, it may hurt. | Тайна: может помочь, а может навредить.
it_chest | A chest with __COUNT__ gold. | Сундук: __COUNT__ золота.
it_prize_chest | A prize chest. | Призовой сундук.
it_spellbox | A new card: __VALUE1__. | Новая карта: __VALUE1__.
it_spellbox_double | Two new cards: __VALUE1__. | Две новые карты: __VALUE1__.
it_spellbox_option | Choose a new card: __VALUE1__. | Выберите новую карту: __VALUE1__.
it_heal_percent | A spring: heals __VALUE1__ health. | Родник: восстанавливает __VALUE1__ здоровья.
it_card_levelup_select | A tutor: raise a card of your choice. | Наставник: улучшите карту на выбор.
it_card_levelup_random | A tutor: a random card grows stronger. | Наставник: случайная карта станет сильнее.
it_shop_sphere | A pedlar of spheres. | Торговец сферами.
it_shop_spell | A pedlar of cards. | Торговец картами.
it_death_token | A grave marker. Someone fell here. | Надгробный знак. Здесь кто-то пал.
fake_region1 | Beyond the Mist | За туманом
fake_region2 | The Unmapped North | Неведомый север
fake_region3 | The Far Shore | Дальний берег
""")

# A quest's progress and target fill in its line.
DAILY = records("""
UseMagickCards | Play magic cards: __VALUE1__/__VALUE2__ | Сыграйте магические карты: __VALUE1__/__VALUE2__
UsePhysicalCards | Play physical cards: __VALUE1__/__VALUE2__ | Сыграйте карты оружия: __VALUE1__/__VALUE2__
UseFreeCards | Play free cards: __VALUE1__/__VALUE2__ | Сыграйте бесплатные карты: __VALUE1__/__VALUE2__
UseHealingCards | Play healing cards: __VALUE1__/__VALUE2__ | Сыграйте карты лечения: __VALUE1__/__VALUE2__
KillEnemies | Defeat enemies: __VALUE1__/__VALUE2__ | Победите врагов: __VALUE1__/__VALUE2__
KillBosses | Defeat bosses: __VALUE1__/__VALUE2__ | Победите боссов: __VALUE1__/__VALUE2__
OpenCardChests | Open card chests: __VALUE1__/__VALUE2__ | Откройте сундуки с картами: __VALUE1__/__VALUE2__
OpenEquipChests | Open gear chests: __VALUE1__/__VALUE2__ | Откройте сундуки со снаряжением: __VALUE1__/__VALUE2__
CompleteContracts | Fulfil contracts: __VALUE1__/__VALUE2__ | Выполните контракты: __VALUE1__/__VALUE2__
CompleteLevels | Win levels: __VALUE1__/__VALUE2__ | Пройдите уровни: __VALUE1__/__VALUE2__
IgniteEnemies | Set enemies alight: __VALUE1__/__VALUE2__ | Подожгите врагов: __VALUE1__/__VALUE2__
PoisonEnemies | Poison enemies: __VALUE1__/__VALUE2__ | Отравите врагов: __VALUE1__/__VALUE2__
FreezeEnemies | Freeze enemies: __VALUE1__/__VALUE2__ | Заморозьте врагов: __VALUE1__/__VALUE2__
StunEnemies | Stun enemies: __VALUE1__/__VALUE2__ | Оглушите врагов: __VALUE1__/__VALUE2__
ActivateBlessings | Take blessings: __VALUE1__/__VALUE2__ | Примите благословения: __VALUE1__/__VALUE2__
WatchAds | Watch adverts: __VALUE1__/__VALUE2__ | Посмотрите рекламу: __VALUE1__/__VALUE2__
""")
# The steps of a profile task show how far the player has come.
PROFILE_TASKS = records("""
spend_mdust | Magic dust spent: __CUR__/__REQ__ | Потрачено волшебной пыли: __CUR__/__REQ__
spend_crystal | Crystals spent: __CUR__/__REQ__ | Потрачено кристаллов: __CUR__/__REQ__
complete_rating_place_1 | First places in competitions: __CUR__/__REQ__ | Первые места в турнирах: __CUR__/__REQ__
complete_rating_combat | Competition battles: __CUR__/__REQ__ | Турнирные бои: __CUR__/__REQ__
complete_contract | Contracts fulfilled: __CUR__/__REQ__ | Выполнено контрактов: __CUR__/__REQ__
complete_daily_quest | Daily quests done: __CUR__/__REQ__ | Выполнено ежедневных заданий: __CUR__/__REQ__
take_daily_reward | Login rewards taken: __CUR__/__REQ__ | Получено наград за вход: __CUR__/__REQ__
complete_level_normal | Levels won on Normal: __CUR__/__REQ__ | Пройдено уровней на сложности «Обычная»: __CUR__/__REQ__
unlock_hero_class_mage | Mages unlocked: __CUR__/__REQ__ | Открыто магов: __CUR__/__REQ__
""")
# The short names of effects, shown over their descriptions.
EFFECT_NAMES = records("""
damage_buff | Battle Fury | Боевая ярость
magick_buff | Arcane Flow | Поток магии
defence_buff | Stone Skin | Каменная кожа
health_buff | Vigour | Бодрость
luck_buff | Lucky Star | Счастливая звезда
life | Hardiness | Выносливость
alldamage | Might | Мощь
critdamage | Ruin | Разрушение
critchance | Keen Eye | Зоркий глаз
resources | Plenty | Изобилие
postatk_effchance | Lingering Strike | Затяжной удар
drop_gold_for_kill | Bounty | Награда за голову
mastery_exp_for_kill | Lessons of War | Уроки войны
class_bonus | Class Bonus | Бонус класса
provoke_permanent | Bait | Приманка
spawn_en_spider_summon | Brood | Выводок
damage | Fury | Ярость
magickarmor | Warding | Оберег
punishment | Retribution | Воздаяние
magickweapon | Runed Edge | Рунный меч
elementalpower | Elemental Surge | Прилив стихий
magickshield | Moon Shield | Лунный щит
invulnerability | Sanctuary | Убежище
extralife | Second Dawn | Второй рассвет
actionbonus | Haste | Спешка
buffcompany | Fellowship | Братство
defence | Guard | Защита
provoke_duration | Taunt | Провокация
damage_immunity | Untouchable | Неуязвимость
health | Hardiness | Выносливость
doubleheal | Twofold Mending | Двойное исцеление
mastery_multi | Masterwork | Шедевр
mastery_exp | Quick Study | Быстрая учёба
spheredmg | Sphere Resonance | Резонанс сфер
minhpdmg | Cornered Beast | Загнанный зверь
minhpmdmg | Last Spark | Последняя искра
minhpcritch | Desperate Aim | Отчаянный прицел
maxhpdmg | Fresh Vigour | Свежие силы
maxhpmdmg | Clear Mind | Ясный ум
maxhpcritch | Steady Hand | Твёрдая рука
discount | Haggler | Торгаш
lvcard | Prepared | Подготовка
treasure | Treasure Hunter | Охотник за сокровищами
faststart | Quick Start | Быстрый старт
cardhunter | Card Hunter | Охотник за картами
""")
# What a foe can be immune to, by name.
AILMENTS = records("""
poison | poison | яд | яда
poison_health | wasting poison | изнуряющий яд | изнуряющего яда
ignite | fire | огонь | огня
ignite_physical | burning | горение | горения
spoilage | rot | гниение | гниения
freeze | frost | мороз | мороза
stun | stun | оглушение | оглушения
burn_ap | sapping | изнурение | изнурения
weakness | weakness | слабость | слабости
silence | silence | безмолвие | безмолвия
madness | madness | безумие | безумия
transformation | transformation | превращение | превращения
deathmark | death mark | смертная метка | смертной метки
blockhealing | wounds that will not heal | незаживающие раны | незаживающих ран
highapcost | heavy hands | тяжёлые руки | тяжёлых рук
freeze_hand | frozen cards | заморозка карт | заморозки карт
burn_ap_cell | sapping mire | изнуряющая топь | изнуряющей топи
holy_stack | holy marks | святые метки | святых меток
bleeding_stack | bleeding | кровотечение | кровотечения
""")
PROFILE_TABS = records("""
avatar | Avatars | Аватары
frame | Frames | Рамки
banner | Banners | Знамёна
ribbon | Ribbons | Ленты
status | Titles | Титулы
""")
SKIN_PARTS = {"body": ("Gilded Mantle", "Позолоченная мантия"), "head": ("Gilded Crest", "Позолоченный гребень"),
              "weapon": ("Gilded Arms", "Позолоченное оружие")}

# How a card's actions read. "#" stands for the next number of the card, counted across all its actions.
VERBS = {
    "phys_damage": ("Deal # damage{to}.", "Наносит # урона{to}."),
    "magick_damage": ("Deal # magic damage{to}.", "Наносит # урона магией{to}."),
    "holy_damage": ("Deal # holy damage{to} and leave # {holy mark/holy marks}.",
                    "Наносит # урона светом{to} и оставляет # {святую метку/святые метки/святых меток}."),
    "phys_shield_damage": ("Deal # damage{to}, raised by your defence.", "Наносит # урона{to} с учётом защиты."),
    "phys_lifesteal_damage": ("Deal # damage{to} and heal for #% of it.",
                              "Наносит # урона{to} и лечит вас на #% от нанесённого."),
    "heal_self": ("Heal # health.", "Восстанавливает # здоровья."),
    "shield_self": ("Gain # shield.", "Даёт # щита."),
    "recover_ap": ("Regain # {action point/action points}.", "Возвращает # {очко/очка/очков} действия."),
    "exile": ("Return your exiled cards to the deck.", "Возвращает изгнанные карты в колоду."),
    "kill": ("Destroy the enemy outright.", "Мгновенно уничтожает врага."),
    "custom": ("Draw # {more card/more cards}.", "Берёт ещё # {карту/карты/карт}."),
}
TARGETS = {
    "any_enemy": (" to an enemy", " врагу"), "enemy": (" to an enemy", " врагу"),
    "all_enemies": (" to all foes", " всем врагам"),
    "enemy_vertical_line": (" to an enemy and the one behind it", " врагу и тому, кто стоит за ним"),
    "enemy_front_row": (" to the front row", " первому ряду врагов"),
    "enemy_rear_row": (" to the rear row", " второму ряду врагов"),
    "any_simple_enemy": (" to an enemy that is not a boss", " врагу, который не босс"),
    "any_enemy_not_totem": (" to an enemy that is not a totem", " врагу, который не тотем"),
}


# What comes in pieces is missing in the plural: "not enough hero tokens", but "not enough gold".
COUNTED = {"prize_chest", "card", "weapon", "token_hero", "event_coin", "event_dice", "event_point"}
IRREGULAR_PLURALS = {"Die": "dice"}


# What is short, as Russian says it after "не хватает".
SHORTAGES_RU = {
    "exp": "опыта", "prize_chest": "призовых сундуков", "card": "карт", "weapon": "оружия", "armor": "доспехов",
    "mdust": "волшебной пыли", "crystal": "кристаллов", "energy": "энергии", "steel": "стали", "silver": "серебра",
    "mithril": "мифрила", "duranium": "дюрания", "vibranium": "звёздного металла", "token_hero": "жетонов героя",
    "event_coin": "ярмарочных монет", "event_dice": "костей", "event_point": "очков ярмарки", "gold": "золота",
    "shard_common": "обычных осколков", "shard_rare": "редких осколков", "shard_epic": "эпических осколков",
    "shard_legend": "легендарных осколков", "mastery_exp": "опыта мастерства", "key_lb_chest_1": "железных ключей",
    "key_lb_chest_2": "серебряных ключей", "key_lb_chest_3": "королевских ключей",
    "key_lb_chest_4": "драконьих ключей", "key_lb_book_1": "закладок ученика", "key_lb_book_2": "закладок учёного",
    "key_lb_book_3": "закладок архимага",
}


def shortage_name(kind, en):
    if kind not in COUNTED and not kind.startswith(("shard_", "key_")):
        return en.lower()
    return IRREGULAR_PLURALS.get(en, en.lower() + "s")


def numbered(text, start):
    """Puts the card's own numbers in place of "#" or an effect's "__VALUEn__", from start on. An effect's numbers keep
    their order whatever order its words put them in."""
    count = 0

    def next_value(match):
        nonlocal count
        if match.group(1):
            count = max(count, int(match.group(1)))
            return f"__VALUE{start + int(match.group(1))}__"
        count += 1
        return f"__VALUE{start + count}__"
    return re.sub(r"#|__VALUE(\d)__", next_value, text), count


# What a card's effect does to its target, said as the card's own verb: "stun the target for 1 turn", joined to a
# blow before it ("Deal 9 damage and stun the target for 1 turn.") or standing as a sentence of its own. A "{t}"
# names the one target or each of many; a card's effect on the hero reads as the hero's state.
TARGET_VERBS = {
    "weakness": ("weaken {t} by __VALUE1__% for __VALUE2__ {turn/turns}",
                 "на __VALUE2__ {ход/хода/ходов} ослабляет {t} на __VALUE1__%"),
    "poison": ("poison {t}: __VALUE1__ damage over __VALUE2__ {turn/turns}",
               "отравляет {t}: __VALUE1__ урона за __VALUE2__ {ход/хода/ходов}"),
    "poison_health": ("poison {t}: it loses __VALUE1__% health each turn for __VALUE2__ {turn/turns}",
                      "отравляет {t}: __VALUE2__ {ход/хода/ходов} {it} теряет по __VALUE1__% здоровья"),
    "ignite": ("set {t} alight: __VALUE1__ damage over __VALUE2__ {turn/turns}",
               "поджигает {t}: __VALUE1__ урона за __VALUE2__ {ход/хода/ходов}"),
    "freeze": ("freeze {t} for __VALUE1__ {turn/turns}", "замораживает {t} на __VALUE1__ {ход/хода/ходов}"),
    "stun": ("stun {t} for __VALUE1__ {turn/turns}", "оглушает {t} на __VALUE1__ {ход/хода/ходов}"),
    "bleeding_stack": ("open __VALUE1__ {bleeding wound/bleeding wounds}{on}",
                       "открывает {to}__VALUE1__ {кровоточащую рану/кровоточащие раны/кровоточащих ран}"),
    "deathmark": ("mark {t}: it takes __VALUE1__% more damage for __VALUE2__ {turn/turns}",
                  "метит {t}: __VALUE2__ {ход/хода/ходов} {it} получает на __VALUE1__% больше урона"),
    "silence": ("silence {t} for __VALUE1__ {turn/turns}", "лишает {t} умений на __VALUE1__ {ход/хода/ходов}"),
    "spoilage": ("rot {t}: __VALUE1__ damage, healing cut by __VALUE2__%, for __VALUE3__ {turn/turns}",
                 "насылает гниль на {t}: __VALUE1__ урона, лечение слабее на __VALUE2__%, __VALUE3__ {ход/хода/ходов}"),
    "madness": ("madden {t}: __VALUE1__% chance to strike its own side",
                "сводит {t} с ума: с шансом __VALUE1__% {it} бьёт своих"),
}
# The words for the one target and for each of many, on their own and after the blow that names them.
TARGET_WORDS = {
    "one": ({"t": "the target", "on": ""}, {"t": "цель", "it": "она", "to": ""}),
    "one_joined": ({"t": "it", "on": ""}, {"t": "цель", "it": "она", "to": ""}),
    "each": ({"t": "each foe", "on": " on each foe"},
             {"t": "каждого врага", "it": "он", "to": "каждому врагу "}),
    "each_joined": ({"t": "each", "on": " on each"}, {"t": "каждого", "it": "он", "to": "каждому "}),
}
SELF_STATES_RU = {
    "magickweapon": "Ваши атаки добавляют __VALUE1__% урона магией __VALUE2__ {ход/хода/ходов}.",
    "magickarmor": "Магический урон по вам снижен на __VALUE1__% на __VALUE2__ {ход/хода/ходов}.",
    "elementalpower": "Ваши стихии бьют на __VALUE1__% сильнее __VALUE2__ {ход/хода/ходов}.",
    "punishment": "Вы отражаете __VALUE1__% урона __VALUE2__ {ход/хода/ходов}.",
    "defence": "+__VALUE1__% к вашей защите на __VALUE2__ {ход/хода/ходов}.",
    "magickshield": "Следующая магическая атака по вам блокируется.",
    "extralife": "Если вы падёте, то восстанете с __VALUE1__% здоровья.",
    "invulnerability": "Вы не получаете урона __VALUE1__ {ход/хода/ходов}.",
}


def target_verb(kind, words, first):
    """The effect as a verb phrase in both languages, capitalised when it opens the text."""
    forms = []
    for template, fill in zip(TARGET_VERBS[kind], words):
        text = re.sub(r"\{(t|it|its|on|to)\}", lambda match: fill[match.group(1)], template)
        forms.append(text[0].upper() + text[1:] if first else text)
    return forms


def card_text(targeting, text):
    """The English and Russian descriptions of a card's actions."""
    effects = {kind: (en, ru) for kind, en, ru in EFFECTS}
    # A blow to one enemy that does more than strike does not name its target: the card is dropped on it, and an
    # effect left on it names it once. On the face a text a line longer than its neighbours' is drawn much smaller.
    target_unnamed = targeting in ("any_enemy", "enemy") and "," in text
    many = targeting.startswith(("all_", "random_", "enemy_front", "enemy_rear", "enemy_vertical"))
    lines, used = [[], []], 0
    for action in text.split(","):
        verb, *values = action.split()
        joined = False
        if verb == "effect_target":
            kind, values = values[0], values[1:]
            # An effect after a blow joins its sentence: "Deal 9 damage and stun the target for 1 turn."
            joined = bool(lines[0])
            words = TARGET_WORDS[("each" if many else "one") + ("_joined" if joined else "")]
            forms = target_verb(kind, words, not joined)
        elif verb == "effect_self":
            kind, values = values[0], values[1:]
            en = effects[kind][0]
            forms = [f"On you: {en[0].lower()}{en[1:]}.", SELF_STATES_RU[kind]]
        elif verb == "cleanse":
            forms = (["Remove a blessing from an enemy.", "Снимает с врага благословение."]
                     if "positive" in targeting else ["Remove a harmful effect from you.", "Снимает с вас вредный эффект."])
        else:
            to = ("", "") if target_unnamed else TARGETS.get(targeting, ("", ""))
            if targeting.startswith("random_enemy_"):
                hits = targeting.rsplit("_", 1)[1]
                to = (f" to random enemies, {hits} times", f" случайным врагам {hits}\u00a0{'раз' if hits == '5' else 'раза'}")
            forms = [form.replace("{to}", to[i]) for i, form in enumerate(VERBS[verb])]
        shown = 0 if verb in ("exile", "kill", "cleanse") else len(values)
        for i in (0, 1):
            line, count = numbered(forms[i], used)
            assert count == shown, f"{action}: {count} numbers written for {shown}"
            if joined:
                lines[i][-1] = lines[i][-1].removesuffix(".") + (" and " if i == 0 else " и ") + line + "."
            else:
                lines[i].append(line if verb != "effect_target" else line + ".")
        used += shown
    return " ".join(lines[0]), " ".join(lines[1])


# How each class's ability charges, as the fight's rules fill it: a fifth a time.
ACTIVE_CHARGE = {
    "knight": ("Charges by a fifth with every physical card you play. Once full, tap it to strike.",
               "Заряжается на пятую часть с каждой сыгранной картой оружия. Когда заряд полон, нажмите, чтобы ударить."),
    "mage": ("Charges by a fifth with every magic card you play. Once full, tap it to cast.",
             "Заряжается на пятую часть с каждой сыгранной магической картой. Когда заряд полон, нажмите, чтобы применить."),
    "paladin": ("Charges by a fifth each time your shield stops a blow. Once full, tap it to use.",
                "Заряжается на пятую часть каждый раз, когда щит принимает удар. Когда заряд полон, нажмите, чтобы применить."),
    "assassin": ("No card or blow charges this ability in a fight yet.",
                 "Пока в бою это умение не заряжают ни карты, ни удары."),
}

def write():
    texts = {"EN": {}, "RU": {}}

    def add(key, en, ru):
        assert key not in texts["EN"], f"text {key} written twice"
        texts["EN"][key], texts["RU"][key] = en, ru

    for group in (HEROES, CARDS, ENEMIES, EFFECTS, GEAR, CASTLE, SHOP, PROFILE, BOARD, REGIONS, LINES):
        for key, en, ru in group:
            add(key, en, ru)
    for name, en, ru, en_text, ru_text in BOONS:
        for family, en_family, ru_family in (("mastery", "Mastery", "Мастерство"), ("sphere", "Sphere", "Сфера")):
            kind = f"{name}_{family}"
            if kind not in texts["EN"]:
                add(kind, en_text, ru_text)
            add(kind + "_name", f"{en_family} of {en}", f"{ru_family}: {ru}")
    for grade, en_grade, ru_grade in SPECIAL_GRADES:
        for hero_class, en_item, ru_item in SPECIAL_ITEMS:
            add(f"spec_{grade}_{hero_class}", f"{en_grade} {en_item}", f"{ru_grade} {ru_item}")
    for rarity, (en, ru_item, ru_card) in DROP_WORDS.items():
        add(f"sh_lb_equip_{rarity}", f"{en} item", f"{ru_item} предмет")
        add(f"sh_lb_equip_{rarity}_short", en, ru_item)
        add(f"sh_lb_card_{rarity}", f"{en} card", f"{ru_card} карта")
        add(f"sh_lb_card_{rarity}_short", en, ru_card)
    # A reward that is drawn when it is paid is named by what it may be.
    drawn = [("equip_random", "Random item", "Случайный предмет")]
    for rarity, (en, ru_item, ru_card) in DROP_WORDS.items():
        drawn.append((f"equip_random_{rarity}", f"Random {en} item", f"Случайный {ru_item} предмет"))
        if rarity != "ancient":
            drawn.append((f"card_random_{rarity}", f"Random {en} card", f"Случайная {ru_card} карта"))
    for key, en, ru in drawn:
        if key not in texts["EN"]:
            add(key, en, ru)
    for kind, en, ru in LORE:
        add(f"{kind}_desc", en, ru)
    for grade, (en, ru) in SPECIAL_LORE.items():
        for hero_class, _, _ in SPECIAL_ITEMS:
            add(f"spec_{grade}_{hero_class}_desc", en, ru)
    for kind, en, ru in RESOURCES:
        if kind not in texts["EN"]:
            add(kind, en, ru)
        if kind in COUNTED_FORMS:
            add(f"{kind}_counted", *COUNTED_FORMS[kind])
        add(f"lb_not_enough_{kind}", f"Not enough {shortage_name(kind, en)}", f"Не хватает {SHORTAGES_RU[kind]}")
    for kind, en, ru in HEROES[:8]:
        stat = ("magic", "к магии") if "mage" in kind else ("damage", "к урону")
        add(f"class_bonus_{kind}_flytext", f"Class bonus: +__VALUE1__ {stat[0]}, +__VALUE2__ health, heal __VALUE3__",
            f"Бонус класса: +__VALUE1__ {stat[1]}, +__VALUE2__ к здоровью, лечение __VALUE3__")
    for kind, en, ru in EFFECTS:
        if kind in cards.EFFECTS["negative"]:
            add(f"postatk_effchance_{kind}", f"After an attack, a __CHANCE__% chance of this: {en[0].lower()}{en[1:]}",
                f"После атаки с шансом __CHANCE__%: {ru[0].lower()}{ru[1:]}")
    effects = {kind: (en, ru) for kind, en, ru in EFFECTS}
    for kind in cards.EFFECTS["negative"] + cards.EFFECTS["negative_locked"]:
        # A foe's hint lists its immunities after "Immune to:", so each stands as a bare word of that list.
        _, en, ru, ru_feared = next(row for row in AILMENTS if row[0] == kind)
        add(f"immunity_{kind}", en, ru)
        add(f"{kind}_immunity_desc", f"This foe shrugs off {en}.", f"Этот враг не боится {ru_feared}.")
    named = {kind: (en, ru) for kind, en, ru in EFFECT_NAMES}
    named.update({kind: (en[0].upper() + en[1:], ru[0].upper() + ru[1:]) for kind, en, ru, _ in AILMENTS})
    for kind in cards.EFFECTS["permanent"] + cards.EFFECTS["positive"] + cards.EFFECTS["negative"] + \
            cards.EFFECTS["negative_locked"] + cards.EFFECTS["passive"]:
        stem = kind.rsplit("_", 1)[0] if kind.endswith(("_blessing", "_equipment", "_passive")) else kind
        boon = next((row for row in BOONS if row[0] == stem), None)
        en, ru = named.get(kind) or named.get(stem) or (boon[1], boon[2])
        add(f"{kind}_name", en, ru)
    for kind in ("damage_buff", "health_buff", "magick_buff", "defence_buff"):
        add(f"it_{kind}", *effects[kind])
        add(f"{kind}_flytext", *effects[kind])
    for kind in [k for k in cards.EFFECTS["permanent"] if k.endswith("_blessing")]:
        add(f"{kind}_nameval", *effects[kind])
    for kind, en, ru in HEROES[:8]:
        add(f"{kind}_active_charge", *ACTIVE_CHARGE[kind.removeprefix("hr_").split("_")[0]])
    for tab, en, ru in PROFILE_TABS:
        add(f"profile_tab_{tab}", en, ru)
    for kind, _, _, _, _, targeting, text in cards.CARDS:
        add(f"sp_{kind}_desc", *card_text(targeting, text))
    for kind, _, _, _, targeting, text in heroes.HEROES:
        add(f"hr_{kind}_active_desc", *card_text(targeting, text))
    for task, en, ru in DAILY:
        add("Daily" + task, en, ru)
    for task, en, ru in PROFILE_TASKS:
        add(f"profile_task_{task}_desc", en, ru)
    for kind, en, ru in HEROES[:8]:
        for part, (en_part, ru_part) in SKIN_PARTS.items():
            add(f"sk_{kind}_gilded_{part}", en_part, ru_part)
        add(f"pack_{kind}_gilded", f"{en.split(',')[0]} in Gold", f"{ru.split(',')[0]} в золоте")
    for event, _, _ in economy.FAIRS[1:]:
        add(event, texts["EN"]["ev_fair"], texts["RU"]["ev_fair"])
    for boss in campaign.RIVALS:
        _, en, ru = next(row for row in ENEMIES if row[0] == boss)
        add("rating_" + boss, en, ru)
    # A number and the word it counts stay on one line in Russian, whose short counted words were left alone at the
    # start of a line ("2\nхода.").
    texts["RU"] = {key: re.sub(r"(__[A-Z]+[0-9]*__) (?=\{)", "\\1\u00a0", text) for key, text in texts["RU"].items()}
    for language, table in texts.items():
        TEXTS[f"{language}/content.json"] = json.dumps(table, ensure_ascii=False, indent=1) + "\n"
