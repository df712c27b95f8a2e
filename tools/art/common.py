"""What the art generators share."""

HEADER = "# Written by tools/art/generate.py from the tables: edit the macros it calls, not this file.\n"


def hero_name(kind):
    """The macro prefix of a hero kind: hr_mage_fire is mage_fire."""
    return kind[len("hr_"):] if kind.startswith("hr_") else kind


def unique(values):
    seen = []
    for value in values:
        if value not in seen:
            seen.append(value)
    return seen
