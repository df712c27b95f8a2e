"""What every group of tables shares."""

RARITIES = ["common", "rare", "epic", "legend", "ancient"]
FILES = {}
# The texts, by language folder and file name.
TEXTS = {}


def table(path, header, rows):
    """Adds a CSV file. A row is a tuple or a ready line; a short row is padded with empty cells."""
    width = header.count(",")
    lines = [row if isinstance(row, str) else ",".join(map(str, row)) for row in rows]
    for line in lines:
        assert line.count(",") <= width, f"{path}: too many cells in {line}"
    FILES[path + ".csv"] = "".join(line + "," * (width - line.count(",")) + "\n" for line in [header] + lines)


def records(text):
    """The lines of a hand-written list, cut at "|"."""
    return [[cell.strip() for cell in line.split("|")] for line in text.strip().splitlines()]


def grown(word, level, rate):
    """A number written with a trailing "+" grows by the rate with each level."""
    return str(round(int(word[:-1]) * (1 + rate * (level - 1)))) if word.endswith("+") else word


def actions(text, level=1, rate=0.0):
    """Turns "verb values, verb values" into the cells of ACTION_COLUMNS."""
    cells = []
    for action in text.split(","):
        verb, *values = action.split()
        cells += [verb, " ".join(grown(value, level, rate) for value in values)]
    return cells


ACTION_COLUMNS = "action1,value1,action2,value2,action3,value3"
