"""Reading the game's scene and prefab files (JSON with // comments) and
resolving prefab instances, the way the engine's loader does (scenes/README.md):
an instance's name, tag, layer, active and transform replace the template's,
a component entry changes the template's first component of its type (or is
added), a child entry with a name changes the template's first child of that
name (or is added)."""
import copy
import json
import os


def strip_comments(text):
    out, i, n, in_string = [], 0, len(text), False
    while i < n:
        c = text[i]
        if in_string:
            out.append(c)
            if c == "\\" and i + 1 < n:
                out.append(text[i + 1])
                i += 1
            elif c == '"':
                in_string = False
        elif c == '"':
            in_string = True
            out.append(c)
        elif text.startswith("//", i):
            while i < n and text[i] != "\n":
                i += 1
            continue
        elif text.startswith("/*", i):
            i = text.index("*/", i) + 2
            continue
        else:
            out.append(c)
        i += 1
    return "".join(out)


def read(file):
    with open(file, encoding="utf-8") as f:
        return json.loads(strip_comments(f.read()))


def _find_prefab(name, from_dir, prefab_root):
    for d in (from_dir, os.path.join(from_dir, "prefabs"), prefab_root):
        p = os.path.join(d, name + ".json")
        if os.path.isfile(p):
            return p
    raise FileNotFoundError("no prefab '%s' from %s" % (name, from_dir))


def _override(template, entry):
    obj = copy.deepcopy(template)
    for key in ("name", "tag", "layer", "active", "transform"):
        if key in entry:
            obj[key] = copy.deepcopy(entry[key])
    comps = obj.setdefault("components", [])
    for c in entry.get("components", []):
        same = next((t for t in comps if t["type"] == c["type"]), None)
        if same is None:
            comps.append(copy.deepcopy(c))
        else:
            same.update(copy.deepcopy(c))
    kids = obj.setdefault("children", [])
    for c in entry.get("children", []):
        same = next((k for k in kids if "name" in c and k.get("name") == c["name"]), None)
        if same is None:
            kids.append(copy.deepcopy(c))
        else:
            kids[kids.index(same)] = _override(same, c)
    return obj


def resolve(entry, from_dir, prefab_root):
    """The object `entry` stands for, with every prefab instance below it expanded."""
    if "prefab" in entry:
        file = _find_prefab(entry["prefab"], from_dir, prefab_root)
        template = resolve(read(file)["object"], os.path.dirname(file), prefab_root)
        entry = _override(template, {k: v for k, v in entry.items() if k != "prefab"})
        from_dir = os.path.dirname(file)
    obj = dict(entry)
    obj["children"] = [resolve(c, from_dir, prefab_root) for c in entry.get("children", [])]
    return obj


def load_scene(scenes_dir, name):
    """The scene's root objects, prefabs expanded, and its settings."""
    doc = read(os.path.join(scenes_dir, name + ".json"))
    prefab_root = os.path.join(scenes_dir, "prefabs")
    roots = [resolve(o, scenes_dir, prefab_root) for o in doc.get("objects", [])]
    return roots, doc.get("settings", {})


def find(roots, path):
    """The object at a path of names ("PlayerController/Body/Camera")."""
    names = path.split("/")
    level = roots
    obj = None
    for n in names:
        obj = next(o for o in level if o.get("name") == n)
        level = obj.get("children", [])
    return obj
