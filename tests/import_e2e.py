# Shared by the patch import scripts (csv-import-e2e.sh, xml-import-e2e.sh):
# the library they write and the fixtures of a show the program saved.
import os
import xml.etree.ElementTree as ET

# The library: (manufacturer, fixture, mode, parameters).
MODELS = [("Acme", "Spot 1", "16ch", 16), ("Acme", "Wash", "", 4), ("Bravo", "Beam", "Std", 1)]


def write_library(work):
    with open(os.path.join(work, "fixture.txt"), "w", encoding="utf-8") as f:
        current = None
        for maker, fixture, mode, count in MODELS:
            if maker != current:
                f.write('manufacturer = "%s"\n' % maker)
                current = maker
            f.write('fixture = "%s"%s\n' % (fixture, ', "%s"' % mode if mode else ""))
            for p in range(count):
                f.write("parameter = P%d\n" % p)


def patch_rows(count):
    """The fixtures of a patch of count rows, the three models in turn, each
    patched after the one before it: (index, manufacturer, fixture, mode,
    the model as the patch writes it, universe, address). Every 97th spot
    carries a model name the library does not know."""
    universe, address = 1, 1
    for i in range(count):
        maker, fixture, mode, channels = MODELS[i % 3]
        written = "Spot One" if fixture == "Spot 1" and i % 97 == 0 else fixture
        if address + channels - 1 > 512:
            universe, address = universe + 1, 1
        yield i, maker, fixture, mode, written, universe, address
        address += channels


def saved_fixtures(path):
    """The show's universe names by (type, ID), and each fixture's Generic
    element with its last patch part (None when it has none)."""
    root = ET.parse(path).getroot()
    universes = {}
    for u in root.iter("Universe"):
        g = u.find("Generic")
        universes[(int(g.get("Universe_Type", "0")), int(g.get("ID")))] = g.get("Name")
    fixtures = []
    for f in root.iter("Fixture"):
        g = f.find("Generic")
        if g is None or g.get("Description") != "Fixture":
            continue
        patch = f.find(".//Patch")
        parts = list(patch) if patch is not None else []
        fixtures.append((g, parts[0] if parts else None))  # the file holds the last part first
    return universes, fixtures
