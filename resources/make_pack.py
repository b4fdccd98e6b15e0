#!/usr/bin/python3
"""Writes the pictures of the supplied jigsaw pack into a program folder's
"Jigsaws" folder, beside the committed list "jiglist.txt".

The pictures are desktop wallpapers of Debian packages (scripts/setup.sh
installs them); this script fits each into 1600 x 1600 pixels and writes it
as a baseline JPEG under the name the list gives, with the extension ".jsm".
Nothing large is committed: the build runs this script. A picture already
newer than its source and this script is left alone, so a build that changes
nothing costs a few stat calls. Every file is written under a temporary name
and renamed over the old one.

Uses Debian's python3-pil, so run it with /usr/bin/python3:
    /usr/bin/python3 make_pack.py program/Jigsaws/jiglist.txt <build>/Jigsaws

Sources and licences of the pictures: PICTURES.md beside this script."""

import os
import sys
import tempfile

from PIL import Image, ImageOps

SOURCE_ROOT = "/usr/share/backgrounds"
LONGEST_SIDE = 1600
QUALITY = 88

# Name in jiglist.txt -> (Debian package, file under SOURCE_ROOT).
PICTURES = {
    "Autumn_at_Aitzgorri": ("lomiri-wallpapers-16.04", "aitzgorri_by_Aitzol_Berasategi.jpg"),
    "Picos_de_Europa": ("lomiri-wallpapers-16.04", "picosdeeuropa_by_Aitzol_Berasategi.jpg"),
    "Forest_Stream": ("lomiri-wallpapers-16.04", "life_by_Aitzol_Berasategi.jpg"),
    "Sunset_on_the_Summit": ("lomiri-wallpapers-16.04", "sunset_by_Aitzol_Berasategi.jpg"),
    "Two_Friends": ("lomiri-wallpapers-16.04", "friends_by_Aitzol_Berasategi.jpg"),
    "Dandelion_Clocks": ("lomiri-wallpapers-16.04", "seeding_by_Clements_Engelhardt.jpg"),
    "Fig_in_a_Red_Bowl": ("lomiri-wallpapers-16.04", "Picture_0B_by_freespace.jpg"),
    "Paint_Brushes": ("lomiri-wallpapers-16.04", "Picture_1A_by_freespace.jpg"),
    "Nuthatch": ("lomiri-wallpapers-20.04", "Kleiber_by_Lukas_Baubkus.jpg"),
    "Ladybird": ("mate-backgrounds", "mate/nature/LadyBird.jpg"),
    "Marigold": ("mate-backgrounds", "mate/nature/Garden.jpg"),
    "Dune_Grass": ("mate-backgrounds", "mate/nature/Dune.jpg"),
    "Yellow_Daisy": ("mate-backgrounds", "mate/nature/YellowFlower.jpg"),
    "After_the_Rain": ("mate-backgrounds", "mate/nature/RainDrops.jpg"),
    "Two_Wings": ("mate-backgrounds", "mate/nature/TwoWings.jpg"),
    "Blue_Elephants": ("mate-backgrounds", "mate/abstract/Elephants.jpg"),
}


def parse_int(text):
    """Decimal, or "$" and hex digits as the list tool writes seeds."""
    return int(text[1:], 16) if text.startswith("$") else int(text)


def check_record(parameters, description):
    """The limits the game's reader applies, so that nothing of ours is cut."""
    fields = parameters.split(" ", 4)
    if len(fields) != 5:
        return "needs four numbers and a title"
    try:
        count, oddness, _, style = (parse_int(f) for f in fields[:4])
    except ValueError:
        return "has a parameter that is not a number"
    title = fields[4]
    if not 4 <= count <= 1000 or not 0 <= oddness <= 10 or not 1 <= style <= 6:
        return "has a count, oddness or style out of range"
    if not title or len(title) > 64:
        return "needs a title of 1 to 64 characters"
    if len(description) > 1023:
        return "has a description over 1023 characters"
    return None


def listed_names(list_path):
    """The name lines of a pack list, each record checked: outside a record a
    line without "=" starts one; its parameter line follows and its
    description runs up to the first "#" (that line ends the record)."""
    with open(list_path, "rb") as f:
        lines = f.read().decode("cp1252").split("\r\n")
    names, i = [], 0
    while i < len(lines):
        line = lines[i]
        i += 1
        if "=" in line or (line == "" and i == len(lines)):
            continue
        names.append(line)
        parameters = lines[i] if i < len(lines) else ""
        i += 1
        description = []
        while i < len(lines) and "#" not in lines[i]:
            description.append(lines[i])
            i += 1
        if i < len(lines):
            description.append(lines[i][: lines[i].index("#")])
        i += 1
        problem = check_record(parameters, "\r\n".join(description))
        if problem:
            fail("%s: record %s %s" % (list_path, line, problem))
    return names


def fail(message):
    sys.stderr.write("make_pack.py: " + message + "\n")
    sys.exit(1)


def up_to_date(target, sources):
    try:
        made = os.path.getmtime(target)
    except OSError:
        return False
    return all(made >= os.path.getmtime(s) for s in sources)


def write_picture(source, target):
    with Image.open(source) as picture:
        picture = ImageOps.exif_transpose(picture).convert("RGB")
        picture.thumbnail((LONGEST_SIDE, LONGEST_SIDE), Image.LANCZOS)
        folder = os.path.dirname(target)
        handle, temporary = tempfile.mkstemp(dir=folder, prefix=".pack-", suffix=".tmp")
        try:
            with os.fdopen(handle, "wb") as out:
                picture.save(out, "JPEG", quality=QUALITY, optimize=True, progressive=False)
            os.chmod(temporary, 0o644)
            os.replace(temporary, target)
        except BaseException:
            os.unlink(temporary)
            raise


def main(argv):
    if len(argv) != 3:
        fail("usage: make_pack.py <jiglist.txt> <output folder>")
    list_path, out_dir = argv[1], argv[2]
    names = listed_names(list_path)
    if sorted(names) != sorted(PICTURES):
        fail("%s and the picture table disagree: listed only %s, table only %s"
             % (list_path, sorted(set(names) - set(PICTURES)), sorted(set(PICTURES) - set(names))))
    os.makedirs(out_dir, exist_ok=True)
    script = os.path.abspath(__file__)
    made = 0
    for name in names:
        package, relative = PICTURES[name]
        source = os.path.join(SOURCE_ROOT, relative)
        if not os.path.isfile(source):
            fail("%s is missing: install the Debian package %s (scripts/setup.sh does)"
                 % (source, package))
        target = os.path.join(out_dir, name + ".jsm")
        if not up_to_date(target, [source, script]):
            write_picture(source, target)
            made += 1
    print("make_pack.py: %d of %d pack pictures written to %s" % (made, len(names), out_dir))


if __name__ == "__main__":
    main(sys.argv)
