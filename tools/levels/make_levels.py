#!/usr/bin/python3
"""Writes assets/scenes/Level_0.json to Level_5.json from the layouts below.

Every level is drawn in its own frame: x across the screen (right +), z up the screen (+),
metres, origin at the floor's centre. The object "Level" is turned 51 degrees about the
vertical so that this frame lines up with the camera; the named points are written in world
coordinates because they sit outside it.

A level is a stack of chambers: cross walls span the floor, each with one gate shut by a
crate that only a launched ball breaks. The navigation mesh is baked with the crates
standing, so the enemies of a chamber stay in it and a walker cannot reach the end.

The composition object of an existing file is kept as it is (its installers belong to the
game's composition); everything else is rewritten. Run from the repository root:
    /usr/bin/python3 tools/levels/make_levels.py
"""
import json
import math
import os
import sys

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
SCENES = os.path.join(ROOT, "assets", "scenes")

YAW = 51.0
PITCH = 60.0
CAMERA_DISTANCE = 40.0
SCREEN = (540, 960)
WALL_THICK = 0.6
WALL_HEIGHT = 1.0
GATE = 2.8  # opening of a gate; its crate is a little wider and overlaps the wall ends
CRATE_DEPTH = 1.0
CRATE_HEIGHT = 1.2
GOAL_RADIUS = 1.5  # the player's reach: standing on the disc is reaching the end
PATH_WIDTH = 1.6

# Where the arena may lie on a 540 x 960 screen, as viewport fractions (bottom, top, side).
# The heads-up label and pause button take the top band.
FRAME_BOTTOM = 0.06
FRAME_TOP = 0.86
FRAME_SIDE = 0.05


def r3(v):
    return [round(float(x), 3) for x in v]


def to_world(x, z, y=0.0):
    a = math.radians(YAW)
    return [x * math.cos(a) + z * math.sin(a), y, -x * math.sin(a) + z * math.cos(a)]


def box(name, x, z, sx, sz, material="materials/Stone.json", y=None, sy=WALL_HEIGHT):
    return {
        "name": name,
        "transform": {"position": r3([x, sy / 2 if y is None else y, z]), "scale": r3([sx, sy, sz])},
        "components": [
            {"type": "BoxCollider", "_size": [1, 1, 1], "_friction": 0.3},
            {"type": "MeshRenderer", "Mesh": "Cube", "Material": material},
        ],
    }


class Level:
    def __init__(self, name, width, height, start_x, goal, enemy, ball_ahead=False):
        self.name = name
        self.w = width
        self.h = height
        if ball_ahead:
            # Guards awake in the first chamber come from up the screen while the black screen
            # still fades out: the ball lies between them and the player, who can meet the first
            # one with it, rather than behind the player against the wall.
            self.start = (start_x, -height / 2 + 1.6)
            self.ball = (start_x, -height / 2 + 3.4)
        else:
            self.start = (start_x, -height / 2 + 2.8)
            self.ball = (start_x, -height / 2 + 1.0)
        self.goal = goal
        self.enemy = enemy  # default tuning: speed, damage, cooldown, knock-back
        self.walls = []  # (z, gate x)
        self.enemies = []
        self.kits = []
        self.triggers = []
        self.extra = []
        self.route = [self.start]

    def gates(self, *zs):
        """Cross walls at these heights, each gated where the line from the start to the goal
        crosses it."""
        (x0, z0), (x1, z1) = self.start, self.goal
        for z in zs:
            self.walls.append((z, round(x0 + (x1 - x0) * (z - z0) / (z1 - z0), 2)))

    def foe(self, x, z, asleep=False, **tuning):
        self.enemies.append({"at": (x, z), "asleep": asleep, **self.enemy, **tuning})
        return len(self.enemies)

    def kit(self, x, z, heal=50):
        self.kits.append(((x, z), heal))

    def trigger(self, x, z, wakes, radius=2.5, on_stop=False):
        self.triggers.append(((x, z), wakes, radius, on_stop))

    # ---- scene objects -------------------------------------------------------------------
    def ground(self):
        children = [{
            "name": "GroundMesh",
            "transform": {"scale": r3([self.w / 10 + 0.02, 1, self.h / 10 + 0.02])},
            "components": [{"type": "MeshRenderer", "Mesh": "Plane", "Material": "materials/Ground.json"}],
        }]
        route = self.route + [self.goal]
        for i in range(len(route) - 1):
            (x0, z0), (x1, z1) = route[i], route[i + 1]
            length = math.hypot(x1 - x0, z1 - z0) + PATH_WIDTH * 0.5
            yaw = math.degrees(math.atan2(x1 - x0, z1 - z0))
            children.append({
                "name": "PathMesh (%d)" % (i + 1),
                "transform": {"position": r3([(x0 + x1) / 2, 0.01, (z0 + z1) / 2]),
                              "rotation": r3([0, yaw, 0]),
                              "scale": r3([PATH_WIDTH / 10, 1, length / 10])},
                "components": [{"type": "MeshRenderer", "Mesh": "Plane", "Material": "materials/Path.json"}],
            })
        return {
            "name": "Ground",
            "id": "ground",
            "components": [
                {"type": "BoxCollider", "_size": r3([self.w + 1.2, 1, self.h + 1.2]), "_center": [0, -0.5, 0],
                 "_friction": 0.6},
                {"type": "NavMeshSurface", "_agentRadius": 0.25, "_agentHeight": 1.8, "_agentClimb": 0.3,
                 "_agentSlope": 45, "_cellSize": 0.2, "_cellHeight": 0.1},
            ],
            "children": children,
        }

    def level_objects(self):
        out = [self.ground()]
        out.append({
            "name": "Goal",
            "id": "goal",
            "transform": {"position": r3([self.goal[0], 0.03, self.goal[1]]),
                          "scale": r3([GOAL_RADIUS * 2, 0.03, GOAL_RADIUS * 2])},
            "components": [{"type": "MeshRenderer", "Mesh": "Cylinder", "Material": "materials/Goal.json"}],
        })
        hw, hh = self.w / 2 + WALL_THICK / 2, self.h / 2 + WALL_THICK / 2
        out.append(box("Wall North", 0, hh, self.w + 2 * WALL_THICK, WALL_THICK))
        out.append(box("Wall South", 0, -hh, self.w + 2 * WALL_THICK, WALL_THICK))
        out.append(box("Wall East", hw, 0, WALL_THICK, self.h))
        out.append(box("Wall West", -hw, 0, WALL_THICK, self.h))
        for n, (z, gx) in enumerate(self.walls, 1):
            left = (-self.w / 2, gx - GATE / 2)
            right = (gx + GATE / 2, self.w / 2)
            for side, (a, b) in (("West", left), ("East", right)):
                if b - a > 0.05:
                    out.append(box("Cross Wall (%d) %s" % (n, side), (a + b) / 2, z, b - a, WALL_THICK))
        for n, e in enumerate(self.enemies, 1):
            x, z = e["at"]
            o = {
                "instance": "templates/Enemy.json",
                "name": "Enemy (%d)" % n,
                "id": "enemy%d" % n,
                "transform": {"position": r3([x, 0, z]), "rotation": [0, 180, 0]},
                "components": [
                    {"type": "NavMeshAgent", "_speed": e["speed"], "_acceleration": round(e["speed"] * 4, 2)},
                    {"type": "EnemyView", "_IsDisabled": e["asleep"], "_attackDamage": e["damage"],
                     "_attackCooldown": e["cooldown"], "_attackKnockbackForce": e["knockback"],
                     # the walk clip is timed for 3 m/s at 1.46
                     "_movementSpeedToAnim": round(1.46 * e["speed"] / 3.0, 3)},
                ],
            }
            out.append(o)
        for n, (z, gx) in enumerate(self.walls, 1):
            out.append({
                "instance": "templates/DestructibleBlock.json",
                "name": "Block (%d)" % n,
                "id": "block%d" % n,
                "transform": {"position": r3([gx, 0, z]),
                              "scale": r3([GATE + 0.2, CRATE_HEIGHT, CRATE_DEPTH])},
            })
        for n, ((x, z), heal) in enumerate(self.kits, 1):
            o = {"instance": "templates/AidKit.json", "name": "AidKit (%d)" % n, "id": "kit%d" % n,
                 "transform": {"position": r3([x, 0, z])}}
            if heal != 50:
                o["components"] = [{"type": "AidKitView", "HealthToRestore": heal}]
            out.append(o)
        for n, ((x, z), wakes, radius, on_stop) in enumerate(self.triggers, 1):
            out.append({
                "instance": "templates/DistanceTrigger.json",
                "name": "Trigger (%d)" % n,
                "id": "trigger%d" % n,
                "transform": {"position": r3([x, 0, z])},
                "components": [{"type": "DistanceTriggerView", "_triggerDistance": radius,
                                "_isOnStopMoving": on_stop,
                                "_disabledViews": [{"ref": "enemy%d" % i} for i in wakes]}],
            })
        out += self.extra
        return out

    def camera(self):
        """Centre and orthographic size that put the walled floor inside the frame band."""
        p = math.radians(PITCH)
        aspect = SCREEN[0] / SCREEN[1]
        hw, hh = self.w / 2 + WALL_THICK, self.h / 2 + WALL_THICK
        # In the level's frame the camera's right is +x and its up on screen is
        # y cos(pitch) + z sin(pitch) for a point at height y.
        ys = [y * math.cos(p) + z * math.sin(p) for z in (-hh, hh) for y in (0.0, WALL_HEIGHT)]
        lo, hi = min(ys), max(ys)
        band = FRAME_TOP - FRAME_BOTTOM
        size = max((hi - lo) / (2 * band), hw / (aspect * (1 - 2 * FRAME_SIDE)))
        size = math.ceil(size * 10) / 10
        # screen y of the view's centre, so that lo sits at FRAME_BOTTOM
        centre_y = lo + (0.5 - FRAME_BOTTOM) * 2 * size
        # a point on the ground whose screen y is centre_y
        centre = to_world(0.0, centre_y / math.sin(p))
        yaw = math.radians(YAW)
        forward = [math.sin(yaw) * math.cos(p), -math.sin(p), math.cos(yaw) * math.cos(p)]
        position = [centre[i] - CAMERA_DISTANCE * forward[i] for i in range(3)]
        return r3(position), size

    def scene(self, keep):
        position, size = self.camera()
        points = [("PlayerStart", to_world(*self.start)), ("BallStart", to_world(self.ball[0], self.ball[1], 0.6)),
                  ("LevelEnd", to_world(*self.goal)), ("DeathScene", to_world(0.0, 0.0))]
        objects = [keep.get("[GAME CONTEXT]") or {
            "name": "[GAME CONTEXT]",
            "components": [{"type": "SceneContextObject",
                            "Installers": ["GameInstaller", "GameUiPrefabInstaller",
                                           "EcsInstaller", "PaneloInstaller"]}],
        }]
        objects.append({
            "name": "Main Camera",
            "id": "mainCamera",
            "tag": "MainCamera",
            "transform": {"position": position, "rotation": [PITCH, YAW, 0]},
            "components": [
                {"type": "Camera", "Orthographic": True, "OrthographicSize": size, "NearClipPlane": 1,
                 "FarClipPlane": 100, "ClearFlags": "SolidColor", "BackgroundColor": [0.2, 0.3, 0.38, 1]},
                {"type": "CameraView"},
                # the arena is fitted below the heads-up band on every screen when drawn; the
                # size and position above are where it starts
                {"type": "CameraFraming", "Arena": {"ref": "level"}, "InsetTop": 110, "InsetBottom": 8,
                 "InsetLeft": 8, "InsetRight": 8},
            ],
        })
        objects.append(keep.get("Sun") or {
            "name": "Sun", "transform": {"position": [0, 10, 0], "rotation": [55, 20, 0]},
            "components": [{"type": "Light", "Intensity": 0.85, "Shadows": True, "ShadowDistance": 40}],
        })
        objects.append({
            "name": "[SCREEN VARIABLES]",
            "components": [{
                "type": "ScreenVariables",
                "_points": [{"Key": k, "Transform": {"ref": k[0].lower() + k[1:]}} for k, _ in points],
                "_floats": [{"Key": "MAGNITUDE_TOLERANCE_ENEMIES", "Value": 7},
                            {"Key": "MAGNITUDE_TOLERANCE_DESTRUCTIBLE", "Value": 8}],
            }],
        })
        objects.append({
            "name": "[POINTS]",
            "children": [{"name": k, "id": k[0].lower() + k[1:], "transform": {"position": r3(v)}}
                         for k, v in points],
        })
        objects.append({"name": "Level", "id": "level", "transform": {"rotation": [0, YAW, 0]},
                        "children": self.level_objects()})
        return {"scene": self.name, "objects": objects + getattr(self, "overlay", [])}


# Enemy tuning per level: agent speed (m/s; the player walks at about 3.6), damage per strike
# (the player has 100), seconds between strikes, knock-back scale.
def tuning(speed, damage, cooldown, knockback=6):
    return {"speed": speed, "damage": damage, "cooldown": cooldown, "knockback": knockback}


def tutorial_overlay():
    """The tutorial's screen canvas: one hint box that TutorialHints moves over the level, and
    the steps it teaches in this order."""
    steps = [
        {"Text": "Drag anywhere to walk", "Until": "Walk", "Amount": 2.0},
        {"Text": "Your ball follows on its rope", "Until": "BallMoves", "Amount": 3.0, "OnBall": True},
        # a dragged ball stays below 6 m/s; a launch starts at 10 or more
        {"Text": "Walk away from the ball and let go:\nyou leap to it and launch it", "Until": "Launch",
         "Amount": 8.0},
        {"Text": "Launch the ball at the crate\nto smash it", "Until": "Break", "Target": {"ref": "block1"},
         "Anchor": {"ref": "block1"}},
        {"Text": "A launched ball knocks\nenemies out", "Until": "KnockOut", "Target": {"ref": "enemy1"},
         "Anchor": {"ref": "enemy1"}},
        {"Text": "Stand on the golden disc", "Until": "Reach", "Amount": GOAL_RADIUS,
         "Target": {"ref": "goal"}, "Anchor": {"ref": "goal"}},
    ]
    return [{
        "name": "[TUTORIAL]",
        "components": [
            {"type": "RectTransform", "_anchorMin": [0, 0], "_anchorMax": [1, 1], "_sizeDelta": [0, 0]},
            {"type": "Canvas"},
            {"type": "TutorialHints", "_steps": steps, "_panel": {"ref": "hintPanel"},
             "_label": {"ref": "hintText"}, "_camera": {"ref": "mainCamera"}, "_height": 2.4,
             "_keepClear": {"ref": "goal"}},
        ],
        "children": [{
            "name": "Hint",
            "id": "hintBox",
            "active": False,
            "components": [
                {"type": "RectTransform", "id": "hintPanel", "_anchorMin": [0.5, 0.5], "_anchorMax": [0.5, 0.5],
                 "_pivot": [0.5, 0], "_sizeDelta": [300, 76]},
                {"type": "Image", "_color": [0.06, 0.08, 0.12, 0.78], "_raycastTarget": False},
            ],
            "children": [{
                "name": "Text",
                "components": [
                    {"type": "RectTransform", "_anchorMin": [0, 0], "_anchorMax": [1, 1], "_sizeDelta": [-16, -8]},
                    {"type": "Text", "id": "hintText", "_text": "", "_fontSize": 22, "_alignment": "MiddleCenter",
                     "_color": [1, 1, 1, 1], "_raycastTarget": False},
                ],
            }],
        }],
    }]


def levels():
    """The six layouts. Gates lie on the straight line from the start to the goal: a turn at a
    gate leaves the ball in tow caught behind the wall (its spring pulls through walls), so the
    way bends only where the player chooses to."""
    out = []

    l0 = Level("Level_0", 8, 14, 0.0, (0.0, 5.0), tuning(2.4, 10, 1.6, 4))
    l0.gates(0.5)
    l0.foe(2.2, 3.6)
    l0.kit(-2.8, 1.8)
    l0.overlay = tutorial_overlay()
    out.append(l0)

    # Level_1 is also where the game's own checks play: its first second of walking up the
    # screen is calm (the guards stand 8 m off and across from the start, the sleeper wakes
    # only halfway to the gate) and its goal lies straight up from the start, on the right, clear
    # of where the heads-up preview draws its bar.
    l1 = Level("Level_1", 10, 18, 3.4, (3.4, 6.8), tuning(2.8, 20, 1.4))
    l1.gates(1.5)
    l1.foe(-3.8, -0.6)
    l1.foe(-2.0, 0.2)
    l1.foe(1.0, 4.4)
    l1.foe(-1.8, 7.2)
    # a guard that steps out beside the gate once the player is halfway there
    s = l1.foe(1.2, 0.0, asleep=True)
    l1.trigger(3.4, -0.6, [s], radius=2.0)
    l1.kit(-3.0, 3.8)
    out.append(l1)

    # From Level_2 on, the guards of every chamber after the first sleep until the player is
    # inside their chamber: awake from the start they would wait in the gap of the crate that
    # shuts them in (the mesh keeps the crate's hole) and strike whoever walks through it.
    l2 = Level("Level_2", 10, 20, 2.5, (-2.5, 7.8), tuning(2.9, 20, 1.3), ball_ahead=True)
    l2.gates(0.0, 4.8)
    l2.foe(-0.6, -1.4)
    s1 = l2.foe(3.8, -2.2, asleep=True)
    l2.trigger(1.8, -4.0, [s1])
    # one comes as the player steps in, the other when it winds up for the next crate
    s2 = l2.foe(-3.8, 3.4, asleep=True)
    l2.trigger(0.2, 2.2, [s2], radius=1.6)
    s3 = l2.foe(3.6, 3.6, asleep=True)
    l2.trigger(-1.4, 3.6, [s3], radius=1.2)
    s4 = l2.foe(3.8, 8.8, asleep=True)
    s5 = l2.foe(0.8, 9.0, asleep=True)
    l2.trigger(-1.4, 6.0, [s4, s5], radius=1.2)
    l2.kit(4.0, 1.4)
    out.append(l2)

    l3 = Level("Level_3", 11, 22, -3.0, (3.0, 8.8), tuning(3.1, 20, 1.3), ball_ahead=True)
    l3.gates(-2.0, 4.0)
    l3.foe(3.8, -3.4)
    s1 = l3.foe(-4.2, -3.4, asleep=True)
    l3.trigger(-2.4, -5.2, [s1])
    s2 = l3.foe(-3.8, 1.6, asleep=True)
    l3.trigger(-0.4, 0.4, [s2], radius=1.6)
    s3 = l3.foe(3.8, 2.6, asleep=True)
    l3.trigger(0.9, 2.6, [s3], radius=1.2)
    s4 = l3.foe(-3.4, 8.0, asleep=True)
    s5 = l3.foe(4.2, 9.6, asleep=True)
    l3.trigger(1.6, 5.6, [s4, s5], radius=1.2)
    l3.kit(4.2, -0.6)
    out.append(l3)

    l4 = Level("Level_4", 12, 24, 3.2, (-3.2, 10.0), tuning(3.1, 20, 1.2), ball_ahead=True)
    l4.gates(-3.0, 2.0, 6.5)
    l4.foe(-4.2, -4.2)
    s1 = l4.foe(4.6, -4.4, asleep=True)
    l4.foe(-4.4, -9.6)
    l4.trigger(2.0, -6.2, [s1])
    s2 = l4.foe(4.2, 0.6, asleep=True)
    l4.trigger(1.0, -0.8, [s2], radius=1.4)
    s3 = l4.foe(-4.4, 0.4, asleep=True)
    l4.trigger(0.0, 0.2, [s3], radius=1.0)
    s4 = l4.foe(4.4, 3.4, asleep=True)
    l4.trigger(-0.3, 3.4, [s4], radius=1.2)
    s5 = l4.foe(-4.4, 10.4, asleep=True)
    s6 = l4.foe(2.8, 9.6, asleep=True)
    l4.trigger(-1.6, 8.0, [s5, s6], radius=1.2)
    l4.kit(-1.0, -11.0)
    l4.kit(-4.6, -1.4)
    l4.kit(4.6, 5.2)
    out.append(l4)

    # Level_4's chambers turned the other way, with faster, harder guards: two awake in the
    # first chamber, every later one asleep until the player is inside its own chamber.
    l5 = Level("Level_5", 12, 26, -3.4, (3.4, 11.0), tuning(3.15, 20, 1.2), ball_ahead=True)
    l5.gates(-3.35, 2.17, 7.14)
    l5.foe(4.2, -4.68)
    s1 = l5.foe(-4.6, -4.9, asleep=True)
    l5.foe(4.4, -10.64)
    l5.trigger(-2.0, -6.89, [s1])
    s2 = l5.foe(-4.2, 0.62, asleep=True)
    l5.trigger(-1.0, -0.93, [s2], radius=1.4)
    s3 = l5.foe(4.4, 0.4, asleep=True)
    l5.trigger(0.0, 0.18, [s3], radius=1.0)
    s4 = l5.foe(-4.4, 3.71, asleep=True)
    l5.trigger(0.3, 3.71, [s4], radius=1.2)
    s5 = l5.foe(4.4, 11.44, asleep=True)
    s6 = l5.foe(-2.8, 10.56, asleep=True)
    l5.trigger(1.6, 8.79, [s5, s6], radius=1.2)
    l5.kit(4.6, -1.59)
    l5.kit(-4.6, 5.7)
    out.append(l5)
    return out


def check(level):
    """Layout rules the level tests would catch later, reported while drawing."""
    problems = []
    walls = [z for z, _ in level.walls]

    def clearance(x, z):
        c = min(level.w / 2 - abs(x), level.h / 2 - abs(z))
        for wz in walls:
            c = min(c, abs(z - wz) - WALL_THICK / 2)
        return c

    points = [("start", level.start), ("goal", level.goal)]
    points += [("enemy %d" % (i + 1), e["at"]) for i, e in enumerate(level.enemies)]
    points += [("kit %d" % (i + 1), k[0]) for i, k in enumerate(level.kits)]
    points += [("trigger %d" % (i + 1), t[0]) for i, t in enumerate(level.triggers)]
    for name, (x, z) in points:
        if clearance(x, z) < 0.85:
            problems.append("%s stands %.2f m from a wall" % (name, clearance(x, z)))
    for i, e in enumerate(level.enemies):
        x, z = e["at"]
        if not e["asleep"]:
            d = math.hypot(x - level.start[0], z - level.start[1])
            if d < 6.2:
                problems.append("enemy %d is awake %.1f m from the start" % (i + 1, d))
            below = [wz for wz in walls if wz < z]
            if below and z - max(below) < 2.5:
                problems.append("enemy %d waits at its gate already" % (i + 1))
    # A visit to a kit (the ball hangs up to 2.6 m off) must not reach the goal. A trigger is
    # met on the way rather than fetched, and the last chamber's is met on the way in, a few
    # metres from the goal: a player standing on it must only not stand on the disc.
    for name, (x, z) in points[2:]:
        d = math.hypot(x - level.goal[0], z - level.goal[1])
        least = GOAL_RADIUS + 0.5 if name.startswith("trigger") else 4.2
        if not name.startswith("enemy") and d < least:
            problems.append("%s is %.1f m from the goal" % (name, d))
    for i, ((x, z), _) in enumerate(level.kits):
        for j, ((tx, tz), _, r, _) in enumerate(level.triggers):
            if math.hypot(x - tx, z - tz) < r + 2.0:
                problems.append("kit %d is in reach of trigger %d" % (i + 1, j + 1))
    for p in problems:
        print("%s: %s" % (level.name, p))
    return not problems


def main():
    for level in levels():
        check(level)
        path = os.path.join(SCENES, level.name + ".json")
        keep = {}
        if os.path.exists(path):
            with open(path) as f:
                for o in json.load(f).get("objects", []):
                    if o.get("name") in ("[GAME CONTEXT]", "Sun"):
                        keep[o["name"]] = o
        with open(path, "w") as f:
            json.dump(level.scene(keep), f, indent=1)
            f.write("\n")
        print("wrote", os.path.relpath(path, ROOT))


if __name__ == "__main__":
    sys.exit(main())
