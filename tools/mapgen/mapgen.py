#!/usr/bin/env python3
"""Builds the race maps (assets/levels/mapNN.json) from the short course descriptions in
tools/mapgen/maps/mapNN.txt.

A description is one course element per line, placed one after the other from the start along +x:

    name Map07
    comment One line that says what the map is about.
    start
    run 14                 a flat platform 14 long
    gap | gap-double | swing | step | ramp | slide | trampoline | teleport | break-kick | force-jump
    chimney 8|12|20 [perfect]
    rope | pole | ladder | zipline | airboots
    flip 12 [factor]       a flip platform (speed factor while touched)
    drop 6                 the next platform lies 6 lower (the racer runs off the edge)
    delayed-gap            a gap whose marker waits a reaction delay: a slow racer runs off the edge
    late-gap               a delayed gap whose marker runs on past the edge: a slow racer runs off
                           it at plain speed
    sudden-double          a double-jump gap whose first press comes at once
    shortcut [length] [factor]  a jump at the edge onto a bridge; who stays low runs on slow ground
                           under it and steps back up at its end
    pad trap|optional      a speed pad (x1.3 until the next slide) a jump at the marker flies over
    switchback run 10 gap run 6   down a wall onto a corridor back (-x) under the course (its runs and
                           gaps in the order met), down a second wall and on in +x below it
    finish

Every platform gets coins when it is long enough; the standings route follows the lower way of a
shortcut and the block's own route points. Run `tools/mapgen/mapgen.py` (all maps) or
`tools/mapgen/mapgen.py tools/mapgen/maps/map07.txt` and then `levelcheck` on the result.
"""
import json
import math
import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

# prefab, exit (dx, dy), route points relative to the entry (racer centre heights)
BLOCKS = {
    "gap": ("gap", (4, 0), []),
    "gap-double": ("gap-double", (8.5, 0), []),
    "swing": ("swing", (8, 0), []),
    "step": ("step", (4, 1.5), [(0, 1), (2, 2.5)]),
    "ramp": ("ramp", (9.7, 2.588), [(0, 1)]),
    "slide": ("slide", (13.9, -1.9), [(0, 1)]),
    "trampoline": ("trampoline", (9.5, 5), [(0, 1), (3, 5.5), (5.5, 6)]),
    "teleport": ("teleport", (10, 9), [(0.5, 1), (1.5, 10)]),
    "break-kick": ("break-kick", (8.5, 3), [(0, 1), (2.5, 3.2), (5.5, 4)]),
    "force-jump": ("force-jump", (19, 0), []),
    "chimney-8": ("chimney-8", (9, 8), [(3.5, 1), (3.5, 9.5), (7, 9)]),
    "chimney-12": ("chimney-12", (9, 12), [(3.5, 1), (3.5, 13.5), (7, 13)]),
    "chimney-20": ("chimney-20", (9, 20), [(3.5, 1), (3.5, 21.5), (7, 21)]),
    "rope": ("rope", (12, 3), [(0, 1), (3.5, 6), (7.5, 5)]),
    "pole": ("pole", (12, -8), [(3, 1), (4.5, 1), (4.5, -7), (6, -7)]),
    "ladder": ("ladder", (13, 8), [(4.3, 1), (4.3, 9), (6, 9)]),
    "zipline": ("zipline", (30, -4), [(4, 1), (22, -3)]),
    "airboots": ("airboots", (19, 4), [(5, 1), (6, 3.2), (9, 5)]),
    "speed-area": ("speed-area", (1.5, 0), []),
}


class Map:
    def __init__(self, num):
        self.num = num
        self.name = "Map%02d" % num
        self.comment = ""
        self.objects = []
        self.route = [(3.0, 1.0)]
        self.runs = []  # (x0, x1, top) for coins
        self.x = 0.0
        self.y = 0.0
        self.count = {}
        self.after_drop = None

    def uid(self, kind):
        self.count[kind] = self.count.get(kind, 0) + 1
        return "%s%d" % (kind, self.count[kind])

    def point(self, x, y):
        p = (round(x, 3), round(y, 3))
        if self.route and abs(self.route[-1][0] - p[0]) < 1e-6 and abs(self.route[-1][1] - p[1]) < 1e-6:
            return
        self.route.append(p)

    def place(self, prefab, oid=None, overrides=None, pos=None):
        oid = oid or self.uid(prefab.replace("-", ""))
        o = {"id": oid, "name": oid, "prefab": "prefabs/blocks/%s.json" % prefab,
             "transform": {"position": [round(pos[0] if pos else self.x, 4), round(pos[1] if pos else self.y, 4), 0.0]}}
        if overrides:
            o["overrides"] = overrides
        o["parent"] = "level"
        self.objects.append(o)
        return oid

    def platform(self, x0, x1, top, thick=1.0, coins=True, material=None):
        oid = self.uid("run")
        o = {"id": oid, "name": oid, "prefab": "prefabs/blocks/run.json",
             "transform": {"position": [round((x0 + x1) / 2, 4), round(top - thick / 2, 4), 0.0],
                           "scale": [round(x1 - x0, 4), thick, 4.0]}, "parent": "level"}
        self.objects.append(o)
        if coins:
            self.runs.append((x0, x1, top))

    def wall(self, x0, x1, y0, y1):
        oid = self.uid("wall")
        self.objects.append({"id": oid, "name": "Wall", "parent": "level", "layer": 8,
                             "transform": {"position": [round((x0 + x1) / 2, 4), round((y0 + y1) / 2, 4), 0.0],
                                           "scale": [round(x1 - x0, 4), round(y1 - y0, 4), 4.0]},
                             "components": [{"type": "BoxCollider", "size": [1, 1, 1], "isTrigger": False},
                                            {"type": "MeshRenderer", "shape": 0, "material": "Stone"}]})

    def marker(self, x, y, w, h, **flags):
        oid = self.uid("marker")
        info = {"type": "TriggerInfo"}
        info.update(flags)
        self.objects.append({"id": oid, "name": "Marker", "parent": "level", "layer": 11,
                             "transform": {"position": [round(x, 4), round(y, 4), 0.0], "scale": [w, h, 4.0]},
                             "components": [{"type": "BoxCollider", "size": [1, 1, 1], "isTrigger": True}, info]})

    # ---------------------------------------------------------------- elements

    def e_start(self):
        self.place("start", "start1")
        self.x = 12.0

    def e_finish(self):
        self.place("finish", "finish1", {"children": {"FinishLine": {"components": {
            "LevelFinish": {"teleportPosition": {"ref": "start1/spawn"}}}}}})
        self.point(self.x, self.y + 1)
        self.point(self.x + 5.6, self.y + 1)
        self.x += 12

    def e_run(self, length):
        length = float(length)
        if self.after_drop is not None:
            d = self.after_drop
            self.after_drop = None
            self.point(self.x, self.y + d + 1)
            self.point(self.x + min(length - 0.5, 0.55 * 9.5 * math.sqrt(d / 20.0)), self.y + 1)
        else:
            self.point(self.x, self.y + 1)
        self.platform(self.x, self.x + length, self.y)
        self.x += length
        self.point(self.x, self.y + 1)

    def e_drop(self, depth):
        self.after_drop = float(depth)
        self.y -= float(depth)

    def e_flip(self, length, factor=None):
        length = float(length)
        oid = self.uid("flip")
        o = {"id": oid, "name": oid, "prefab": "prefabs/blocks/flip.json",
             "transform": {"position": [round(self.x + length / 2, 4), round(self.y - 0.5, 4), 0.0],
                           "scale": [length, 1.0, 4.0]}, "parent": "level"}
        if factor is not None:
            o["overrides"] = {"components": {"FlipPlatform": {"speedMultiplier": float(factor)}}}
        self.objects.append(o)
        self.point(self.x, self.y + 1)
        self.x += length
        self.point(self.x, self.y + 1)

    def block(self, kind, overrides=None):
        prefab, (dx, dy), pts = BLOCKS[kind]
        self.point(self.x, self.y + 1)
        self.place(prefab, overrides=overrides)
        for px, py in pts:
            self.point(self.x + px, self.y + py)
        self.x += dx
        self.y += dy
        self.point(self.x, self.y + 1)

    def e_step(self):
        # The route climbs before the step's face: a point at the foot of the face lies inside the step.
        foot = (round(self.x, 3), round(self.y + 1, 3))
        if self.route and self.route[-1] == foot:
            self.route.pop()
        self.point(self.x - 2, self.y + 1)
        self.place("step")
        self.point(self.x, self.y + 2.5)
        self.x += 4
        self.y += 1.5
        self.point(self.x, self.y + 1)

    def e_switchback(self, *corridor):
        # Down a wall onto a corridor that runs back (-x) under the course, its runs and gaps given as
        # "run L" and "gap" in the order met; down a second wall at its end and on in +x below it.
        x0, y0 = self.x, self.y
        self.place("wall-drop")
        self.point(x0 + 2.5, y0 + 0.5)
        self.point(x0 + 2.5, y0 - 8)
        x, y = x0 - 1, y0 - 9
        words = list(corridor)
        while words:
            w = words.pop(0)
            self.point(x, y + 1)
            if w == "run":
                length = float(words.pop(0))
                self.platform(x - length, x, y)
                x -= length
            elif w == "gap":
                self.place("gap", overrides={"children": {"PitTurn": {"components": {
                    "DirectionCheck": {"MoveDirection": [-1, 0, 0]}}}}}, pos=(x, y))
                self.objects[-1]["transform"]["euler"] = [0, 180, 0]
                x -= 4
            else:
                raise SystemExit("switchback: unknown corridor element '%s'" % w)
            self.point(x, y + 1)
        self.place("wall-drop", overrides={"children": {"TurnBack": {"components": {
            "DirectionCheck": {"MoveDirection": [1, 0, 0]}}}}}, pos=(x, y))
        self.objects[-1]["transform"]["euler"] = [0, 180, 0]
        self.point(x - 2.5, y + 0.5)
        self.point(x - 2.5, y - 8)
        self.x, self.y = x + 1, y - 9
        self.point(self.x, self.y + 1)

    def e_chimney(self, height, perfect=None):
        ov = None
        if perfect == "perfect":
            ov = {"children": {"ClimbMarker": {"components": {"TriggerInfo": {"isPerfectClimbingUp": True}}}}}
        self.block("chimney-%s" % height, ov)

    def e_delayed_gap(self):
        # The marker starts 3.6 before the edge and waits a reaction delay: a quick racer jumps well
        # before the edge, a slow one (a delay over ~0.35 s) runs off it into the pit.
        self.block("gap", {"children": {"JumpMarker": {
            "transform": {"position": [-3.0, 1.5, 0.0], "scale": [1.2, 3.0, 4.0]},
            "components": {"TriggerInfo": {"isMinDelayed": False, "isDelayedJump": True}}}}})

    def e_late_gap(self):
        # A delayed gap whose marker starts 2 before the edge and runs on past it: leaving the marker
        # drops what is left of a delay, so only a marker the racer is still in when it reaches the
        # edge lets a slow racer (a delay over ~0.3 s) run off into the pit; a quick one jumps from
        # 2.5 before the edge, which clears the gap at plain speed.
        self.block("gap", {"children": {"JumpMarker": {
            "transform": {"position": [-0.25, 1.5, 0.0], "scale": [3.5, 3.0, 4.0]},
            "components": {"TriggerInfo": {"isMinDelayed": False, "isDelayedJump": True}}}}})

    def e_sudden_double(self):
        self.block("gap-double", {"children": {"JumpMarker": {"components": {"TriggerInfo": {
            "isMinDelayed": False, "suddenFirstJumpWhenDoubleJump": True}}}}})

    def e_pad(self, kind):
        # The speed area's trigger is lowered to 1 so that a jump from the marker flies over it.
        flags = {"isMinDelayed": True}
        flags["isTrap" if kind == "trap" else "isOptional"] = True
        self.marker(self.x - 2.5, self.y + 1.5, 1.0, 3.0, **flags)
        self.block("speed-area", {"children": {"SpeedArea": {
            "transform": {"position": [0.75, 0.5, 0.0], "scale": [1.5, 1.0, 4.0]}}}})

    def e_shortcut(self, length=18, factor=0.5):
        # Upper way: a jump at the edge lands on a bridge 2 up; lower way: a step down onto slow ground
        # (a flip platform) under the bridge and a ramp up at its end. The bridge ends over the foot of
        # the ramp, so nobody on the ramp meets it. The two ways lie close enough for one
        # standings route between them.
        length, factor = float(length), float(factor)
        x0, y0 = self.x, self.y
        self.marker(x0 - 0.6, y0 + 1.5, 1.2, 3.0, isBestWay=True, isMinDelayed=True)
        low = y0 - 1.0
        oid = self.uid("mud")
        self.objects.append({"id": oid, "name": oid, "prefab": "prefabs/blocks/flip.json",
                             "transform": {"position": [round(x0 + length / 2, 4), round(low - 0.5, 4), 0.0],
                                           "scale": [length, 1.0, 4.0]}, "parent": "level",
                             "overrides": {"components": {"FlipPlatform": {"speedMultiplier": factor}}}})
        xr = x0 + length
        self.platform(x0 + 2.5, xr + 0.5, low + 3, thick=0.5, coins=False)
        self.place("ramp", pos=(xr, low))
        self.point(x0, y0 + 1)
        self.point(xr, low + 1.9)
        self.x = xr + 9.7
        self.y = low + 2.588
        self.point(self.x, self.y + 1)

    def add(self, words):
        op, args = words[0], words[1:]
        if op == "name":
            self.name = args[0]
        elif op == "comment":
            self.comment = " ".join(args)
        elif op in ("start", "finish", "run", "drop", "flip", "chimney", "shortcut", "pad", "step"):
            getattr(self, "e_" + op)(*args)
        elif op == "delayed-gap":
            self.e_delayed_gap()
        elif op == "sudden-double":
            self.e_sudden_double()
        elif op == "late-gap":
            self.e_late_gap()
        elif op == "switchback":
            self.e_switchback(*args)
        elif op in BLOCKS:
            self.block(op)
        else:
            raise SystemExit("unknown element '%s'" % op)

    # ---------------------------------------------------------------- output

    def coins(self):
        out = []
        n = b = 0
        for x0, x1, top in self.runs:
            if x1 - x0 < 7:
                continue
            n += 1
            out.append({"id": "coinsN%d" % n, "name": "CoinPath", "parent": "goldNormal", "components": [
                {"type": "Spline", "points": [[round(x0 + 3, 3), round(top + 1.2, 3), 0.0],
                                               [round(x1 - 3, 3), round(top + 1.2, 3), 0.0]]},
                {"type": "CoinPath", "coinType": 0, "coinDisance": 1.5}]})
            b += 1
            out.append({"id": "coinsB%d" % b, "name": "CoinPath", "parent": "goldBonus", "components": [
                {"type": "Spline", "points": [[round(x0 + 2, 3), round(top + 1.5, 3), 0.0],
                                               [round(x1 - 2, 3), round(top + 1.5, 3), 0.0]]},
                {"type": "CoinPath", "coinType": 1, "coinDisance": 2}]})
        return out

    def json(self):
        head = [
            {"id": "level", "name": self.name, "components": [
                {"type": "Level", "startPosition": {"ref": "start1/spawn"},
                 "finishPosition": {"ref": "finish1/target"}, "startDirection": [1, 0, 0],
                 "navMesh": {"ref": "level", "component": "NavMeshManager"},
                 "normalGoldPath": {"ref": "goldNormal"}, "bonusGoldPath": {"ref": "goldBonus"}},
                {"type": "NavMeshManager", "agent": {"ref": "agent"}}]},
            {"id": "route", "name": "Route", "parent": "level", "components": [
                {"type": "NavRoute", "points": [[p[0], p[1], 0.0] for p in simplify(self.route)]}]},
            {"id": "agent", "name": "Agent", "parent": "level", "components": [
                {"type": "NavMeshAgent", "route": {"ref": "route"}}]},
            {"id": "goldNormal", "name": "NormalGold", "parent": "level"},
            {"id": "goldBonus", "name": "BonusGold", "parent": "level", "active": False},
        ]
        return {"_comment": self.comment, "objects": head + self.coins() + self.objects}


def simplify(points):
    """Drops points that lie on the straight line between their neighbours."""
    out = []
    for p in points:
        if len(out) >= 2:
            a, b = out[-2], out[-1]
            cross = (b[0] - a[0]) * (p[1] - a[1]) - (b[1] - a[1]) * (p[0] - a[0])
            if abs(cross) < 1e-6 and (p[0] - b[0]) * (b[0] - a[0]) >= 0:
                out[-1] = p
                continue
        out.append(p)
    return out


def build(path):
    num = int("".join(c for c in os.path.basename(path) if c.isdigit()))
    m = Map(num)
    with open(path) as f:
        for line in f:
            line = line.split("#", 1)[0].strip()
            if line:
                m.add(line.split())
    out = os.path.join(ROOT, "assets", "levels", "map%02d.json" % num)
    with open(out, "w") as f:
        json.dump(m.json(), f, indent=1)
        f.write("\n")
    return out, m.x


def main(argv):
    paths = argv[1:]
    if not paths:
        d = os.path.join(ROOT, "tools", "mapgen", "maps")
        paths = sorted(os.path.join(d, p) for p in os.listdir(d) if p.endswith(".txt"))
    for p in paths:
        out, length = build(p)
        print("%s: course %.1f long" % (os.path.relpath(out, ROOT), length))


if __name__ == "__main__":
    main(sys.argv)
