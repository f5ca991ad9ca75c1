#!/usr/bin/env python3
"""Writes the calculator window's figures, data/figures/frame<N>.svg, 200 x 170 each: one line
drawing per figure, solid, gear, measurement set-up or circuit, with the row letters of its
calculators at the measures they name. One style throughout: dark lines on white, blue for
dimensions and their letters. Qt Svg draws SVG Tiny, so arrows are drawn as small triangles.

    tools/figures/make_figures.py            # rewrites every frame
"""
import math
import os

INK, DIM, FILL, SHADE = "#263238", "#1565C0", "#E3F2FD", "#BBDEFB"
FONT = 'font-family="Noto Sans CJK SC, sans-serif"'
out_dir = os.path.join(os.path.dirname(__file__), "..", "..", "data", "figures")


def f(v):
    return f"{v:.1f}".rstrip("0").rstrip(".")


# What the frame being built draws, so that its letters can be placed clear of it: the strokes as
# segments (x1, y1, x2, y2, half width), and the texts, each standing in the drawing by a marker
# until svg() has placed it.
SEGMENTS = []
TEXTS = []
FAILED = []


def stroke(points, w, closed=False):
    pts = list(points)
    if closed:
        pts.append(pts[0])
    for (x1, y1), (x2, y2) in zip(pts, pts[1:]):
        SEGMENTS.append((x1, y1, x2, y2, w / 2))


def ellipse_points(cx, cy, rx, ry, n=72, rot=0.0):
    c, s_ = math.cos(rot), math.sin(rot)
    out = []
    for k in range(n):
        a = 2 * math.pi * k / n
        x, y = rx * math.cos(a), ry * math.sin(a)
        out.append((cx + x * c - y * s_, cy + x * s_ + y * c))
    return out


def arc_points(x1, y1, rx, ry, large, sweep, x2, y2, n=24):
    """The points of an SVG elliptical arc with no rotation, from its endpoint form."""
    if rx == 0 or ry == 0:
        return [(x1, y1), (x2, y2)]
    dx, dy = (x1 - x2) / 2, (y1 - y2) / 2
    lam = (dx / rx) ** 2 + (dy / ry) ** 2
    if lam > 1:
        rx, ry = rx * math.sqrt(lam), ry * math.sqrt(lam)
    num = rx * rx * ry * ry - rx * rx * dy * dy - ry * ry * dx * dx
    den = rx * rx * dy * dy + ry * ry * dx * dx
    co = math.sqrt(max(0.0, num / den)) if den else 0.0
    if large == sweep:
        co = -co
    cxp, cyp = co * rx * dy / ry, -co * ry * dx / rx
    cx, cy = cxp + (x1 + x2) / 2, cyp + (y1 + y2) / 2
    a1 = math.atan2((dy - cyp) / ry, (dx - cxp) / rx)
    a2 = math.atan2((-dy - cyp) / ry, (-dx - cxp) / rx)
    da = a2 - a1
    if sweep and da < 0:
        da += 2 * math.pi
    if not sweep and da > 0:
        da -= 2 * math.pi
    return [(cx + rx * math.cos(a1 + da * k / n), cy + ry * math.sin(a1 + da * k / n)) for k in range(n + 1)]


def path_points(d):
    """The runs of points of the path data this generator writes (M L A Q T Z, and relative a)."""
    import re
    tokens = re.findall(r"[MLAQTZa]|-?\d+(?:\.\d+)?", d)
    runs, run, i, cur, start, ctrl = [], [], 0, (0.0, 0.0), (0.0, 0.0), None
    cmd = None
    while i < len(tokens):
        if tokens[i] in "MLAQTZa":
            cmd = tokens[i]
            i += 1
            if cmd == "Z":
                run.append(start)
                cur = start
                continue
        nums = lambda k: [float(t) for t in tokens[i:i + k]]
        if cmd == "M":
            if len(run) > 1:
                runs.append(run)
            x, y = nums(2); i += 2
            cur = start = (x, y); run = [cur]; cmd = "L"
        elif cmd == "L":
            x, y = nums(2); i += 2
            cur = (x, y); run.append(cur)
        elif cmd in "Aa":
            rx, ry, _rot, large, sweep, x, y = nums(7); i += 7
            if cmd == "a":
                x, y = cur[0] + x, cur[1] + y
            run += arc_points(cur[0], cur[1], rx, ry, int(large), int(sweep), x, y)[1:]
            cur = (x, y)
        elif cmd in "QT":
            if cmd == "Q":
                qx, qy, x, y = nums(4); i += 4
            else:
                x, y = nums(2); i += 2
                qx, qy = (2 * cur[0] - ctrl[0], 2 * cur[1] - ctrl[1]) if ctrl else cur
            for k in range(1, 13):
                t = k / 12
                run.append(((1 - t) ** 2 * cur[0] + 2 * (1 - t) * t * qx + t * t * x,
                            (1 - t) ** 2 * cur[1] + 2 * (1 - t) * t * qy + t * t * y))
            ctrl = (qx, qy)
            cur = (x, y)
            continue
        else:
            i += 1
        ctrl = None
    if len(run) > 1:
        runs.append(run)
    return runs


def line(x1, y1, x2, y2, color=INK, w=1.6, dash=False):
    stroke([(x1, y1), (x2, y2)], w)
    d = ' stroke-dasharray="4,3"' if dash else ""
    return f'<line x1="{f(x1)}" y1="{f(y1)}" x2="{f(x2)}" y2="{f(y2)}" stroke="{color}" stroke-width="{w}"{d}/>'


def poly(pts, fill=FILL, color=INK, w=1.6, dash=False, closed=True):
    tag = "polygon" if closed else "polyline"
    stroke(pts, w, closed)
    d = ' stroke-dasharray="4,3"' if dash else ""
    p = " ".join(f"{f(x)},{f(y)}" for x, y in pts)
    return f'<{tag} points="{p}" fill="{fill if closed else "none"}" stroke="{color}" stroke-width="{w}"{d}/>'


def circle(cx, cy, r, fill=FILL, color=INK, w=1.6, dash=False):
    stroke(ellipse_points(cx, cy, r, r), w, closed=True)
    d = ' stroke-dasharray="4,3"' if dash else ""
    return f'<circle cx="{f(cx)}" cy="{f(cy)}" r="{f(r)}" fill="{fill}" stroke="{color}" stroke-width="{w}"{d}/>'


def ellipse(cx, cy, rx, ry, fill=FILL, color=INK, w=1.6, dash=False, rot=0.0):
    stroke(ellipse_points(cx, cy, rx, ry, rot=rot), w, closed=True)
    d = ' stroke-dasharray="4,3"' if dash else ""
    return (f'<ellipse cx="{f(cx)}" cy="{f(cy)}" rx="{f(rx)}" ry="{f(ry)}" fill="{fill}" stroke="{color}" '
            f'stroke-width="{w}"{d}/>')


def rotated_ellipse(cx, cy, rx, ry, degrees, **style):
    """An ellipse turned by an angle; SVG Tiny turns it with a transform."""
    body = ellipse(0, 0, rx, ry, **style)
    del SEGMENTS[-72:]
    stroke(ellipse_points(cx, cy, rx, ry, rot=math.radians(degrees)), style.get("w", 1.6), closed=True)
    return f'<g transform="translate({f(cx)},{f(cy)}) rotate({f(degrees)})">' + body + "</g>"


def path(d, fill="none", color=INK, w=1.6, dash=False):
    for run in path_points(d):
        stroke(run, w)
    da = ' stroke-dasharray="4,3"' if dash else ""
    return f'<path d="{d}" fill="{fill}" stroke="{color}" stroke-width="{w}"{da}/>'


def text(x, y, s, color=DIM, size=13, anchor="middle", weight="normal"):
    """A letter or caption at (x, y), its baseline there; svg() moves it a little where it would
    touch a line or another letter."""
    TEXTS.append(dict(x=x, y=y, s=s, color=color, size=size, anchor=anchor, weight=weight))
    return f"\x00T{len(TEXTS) - 1}\x00"


def text_box(t, x, y):
    """The box a text covers with its baseline at (x, y): Latin letters about 0.6 of the size
    wide, the others a whole size."""
    chars = t["s"]
    width = sum(0.62 if ord(c) < 0x2000 else 1.0 for c in chars) * t["size"]
    if t["weight"] == "bold":
        width *= 1.06
    left = x - width / 2 if t["anchor"] == "middle" else x if t["anchor"] == "start" else x - width
    wide = any(ord(c) >= 0x2000 for c in chars)
    tall = wide or any(not c.islower() or c in "bdfhiklt" for c in chars if not c.isspace())
    deep = wide or any(c in "gjpqy" for c in chars)
    return (left, y - (0.88 if wide else 0.76 if tall else 0.56) * t["size"], left + width,
            y + (0.14 if wide else 0.24 if deep else 0.04) * t["size"])


def segment_distance(box, seg):
    """How far a segment passes from a box (0 when it crosses it), less its half width."""
    x1, y1, x2, y2, hw = seg
    l, t, r, b = box
    best = float("inf")
    for k in range(33):
        u = k / 32
        px, py = x1 + (x2 - x1) * u, y1 + (y2 - y1) * u
        dx = max(l - px, 0, px - r)
        dy = max(t - py, 0, py - b)
        best = min(best, math.hypot(dx, dy))
    return best - hw


def clear(box, placed, margin=1.2):
    l, t, r, b = box
    if l < 1.5 or t < 1.5 or r > 198.5 or b > 168.5:
        return False
    for (pl, pt_, pr, pb) in placed:
        if l < pr + margin and pl < r + margin and t < pb + margin and pt_ < b + margin:
            return False
    return all(segment_distance(box, seg) > margin for seg in SEGMENTS
               if not (seg[2] < l - 20 and seg[0] < l - 20) and not (seg[2] > r + 20 and seg[0] > r + 20))


def place_texts(body):
    """Puts each text where it was asked for, or at the nearest clear place within 24 pixels."""
    placed = []
    for n, t in enumerate(TEXTS):
        x, y = t["x"], t["y"]
        best = None
        for radius in [0] + [r / 2 for r in range(1, 49)]:
            steps = 1 if radius == 0 else 24
            for k in range(steps):
                a = 2 * math.pi * k / steps
                cx, cy = x + radius * math.cos(a), y + radius * math.sin(a)
                if clear(text_box(t, cx, cy), placed):
                    best = (cx, cy)
                    break
            if best:
                break
        if best is None:
            print(f"no clear place for {t['s']!r} near ({x}, {y})")
            FAILED.append(t["s"])
            best = (x, y)
        placed.append(text_box(t, *best))
        element = (f'<text x="{f(best[0])}" y="{f(best[1])}" {FONT} font-size="{t["size"]}" font-weight="{t["weight"]}" '
                   f'fill="{t["color"]}" text-anchor="{t["anchor"]}">{t["s"]}</text>')
        body = body.replace(f"\x00T{n}\x00", element)
    return body


def big(x, y, s):
    """The area or volume letter inside a figure."""
    return text(x, y + 5, s, INK, 15, weight="bold")


def arrow(x, y, ang, color=DIM):
    """A small arrowhead with its tip at (x, y), pointing along the angle `ang` (radians)."""
    l, w = 7, 2.6
    bx, by = x - l * math.cos(ang), y - l * math.sin(ang)
    px, py = -math.sin(ang) * w, math.cos(ang) * w
    return poly([(x, y), (bx + px, by + py), (bx - px, by - py)], fill=color, color=color, w=0.5)


def dim(x1, y1, x2, y2, label, off=10, lx=None, ly=None, ends=2):
    """A dimension line between two points, arrows at both ends (ends=1: at the second only)."""
    ang = math.atan2(y2 - y1, x2 - x1)
    parts = [line(x1, y1, x2, y2, DIM, 1), arrow(x2, y2, ang)]
    if ends == 2:
        parts.append(arrow(x1, y1, ang + math.pi))
    if lx is None:
        mx, my = (x1 + x2) / 2, (y1 + y2) / 2
        lx, ly = mx - math.sin(ang) * off, my + math.cos(ang) * off + 4
    parts.append(text(lx, ly, label))
    return "".join(parts)


def ext(x1, y1, x2, y2):
    """An extension line: thin and light."""
    return line(x1, y1, x2, y2, DIM, 0.6)


def angle_arc(cx, cy, r, a1, a2, label, lr=None):
    """An arc for an angle from direction a1 to a2 (degrees, counter-clockwise on screen)."""
    p1 = (cx + r * math.cos(math.radians(a1)), cy - r * math.sin(math.radians(a1)))
    p2 = (cx + r * math.cos(math.radians(a2)), cy - r * math.sin(math.radians(a2)))
    large = 1 if (a2 - a1) % 360 > 180 else 0
    d = f"M{f(p1[0])},{f(p1[1])} A{f(r)},{f(r)} 0 {large},0 {f(p2[0])},{f(p2[1])}"
    mid = math.radians((a1 + a2) / 2)
    lr = lr or r + 9
    return path(d, color=DIM, w=1) + text(cx + lr * math.cos(mid), cy - lr * math.sin(mid) + 4, label)


def svg(*body):
    drawing = place_texts("".join(body))
    SEGMENTS.clear()
    TEXTS.clear()
    return ('<svg xmlns="http://www.w3.org/2000/svg" version="1.2" baseProfile="tiny" width="200" height="170" '
            'viewBox="0 0 200 170"><rect width="200" height="170" fill="white"/>' + drawing + "</svg>\n")


def pt(cx, cy, r, deg):
    return cx + r * math.cos(math.radians(deg)), cy - r * math.sin(math.radians(deg))


frames = {}

# 1 直角三角形: legs a (opposite A) and b, hypotenuse c, height h on c, angles A and B.
A, B, C = (30, 140), (160, 35), (160, 140)
t = ((C[0] - A[0]) * (B[0] - A[0]) + (C[1] - A[1]) * (B[1] - A[1])) / ((B[0] - A[0]) ** 2 + (B[1] - A[1]) ** 2)
foot = (A[0] + t * (B[0] - A[0]), A[1] + t * (B[1] - A[1]))
frames[1] = svg(poly([A, B, C]), line(*C, *foot, dash=True), poly([(150, 140), (150, 130), (160, 130)], fill="none", w=1),
                text(172, 92, "a"), text(95, 158, "b"), text(88, 80, "c"), text(140, 108, "h"),
                angle_arc(*A, 22, 0, 39, "A"), angle_arc(*B, 18, 219, 270, "B"), big(125, 122, "F"))

# 2 正方形: side a, diagonal d.
frames[2] = svg(poly([(50, 30), (150, 30), (150, 130), (50, 130)]), line(50, 130, 150, 30, DIM, 1, dash=True),
                dim(50, 148, 150, 148, "a"), text(108, 76, "d"), big(120, 110, "F"))

# 3 长方形: sides a and b, diagonal d.
frames[3] = svg(poly([(25, 40), (165, 40), (165, 120), (25, 120)]), line(25, 120, 165, 40, DIM, 1, dash=True),
                dim(25, 140, 165, 140, "a"), dim(183, 40, 183, 120, "b", lx=193, ly=84), text(100, 74, "d"),
                big(130, 100, "F"))

# 4 平行四边形: side b, height h.
frames[4] = svg(poly([(20, 130), (140, 130), (180, 40), (60, 40)]), line(60, 40, 60, 130, DIM, 1, dash=True),
                dim(20, 150, 140, 150, "b"), text(50, 90, "h"), big(105, 92, "F"))

# 5 菱形: side a, the diagonals d and h.
frames[5] = svg(poly([(20, 85), (100, 25), (180, 85), (100, 145)]), line(20, 85, 180, 85, DIM, 1, dash=True),
                line(100, 25, 100, 145, DIM, 1, dash=True), text(145, 80, "d"), text(108, 125, "h"),
                text(52, 46, "a"), big(70, 108, "F"))

# 6 梯形: parallel sides a (top) and b (bottom), midline m, height h.
frames[6] = svg(poly([(20, 135), (180, 135), (135, 40), (65, 40)]), line(42, 88, 158, 88, DIM, 1, dash=True),
                dim(65, 24, 135, 24, "a", lx=100, ly=18), dim(20, 152, 180, 152, "b"), text(100, 82, "m"),
                line(135, 40, 135, 135, DIM, 1, dash=True), text(145, 120, "h"), big(85, 118, "F"))

# 7 斜梯形: heights h and H over the base b | a | c.
P = [(15, 140), (60, 80), (140, 35), (185, 140)]
frames[7] = svg(poly(P), line(60, 80, 60, 140, DIM, 1, dash=True), line(140, 35, 140, 140, DIM, 1, dash=True),
                dim(15, 155, 60, 155, "b", lx=37, ly=168), dim(60, 155, 140, 155, "a", lx=100, ly=168),
                dim(140, 155, 185, 155, "c", lx=162, ly=168), text(52, 118, "h"), text(150, 95, "H"),
                big(100, 112, "F"))

# 8 等边三角形: side a, height h.
frames[8] = svg(poly([(30, 140), (170, 140), (100, 19)]), line(100, 19, 100, 140, DIM, 1, dash=True),
                dim(30, 152, 170, 152, "a", lx=100, ly=166), text(110, 90, "h"), big(68, 125, "F"))

# 9 the angle calculators: the angle a in a right triangle with sides a, b, c.
frames[9] = svg(poly([(25, 135), (170, 135), (170, 40)]), poly([(160, 135), (160, 125), (170, 125)], fill="none", w=1),
                angle_arc(25, 135, 34, 0, 33, "a", 46), text(182, 92, "a"), text(98, 153, "b"), text(90, 78, "c"),
                text(100, 20, "a = 度° 分′ 秒″", INK, 12))

# 10 圆形 and 球体: diameter D, radius R, circumference c; area F, volume V.
frames[10] = svg(circle(100, 85, 62), ellipse(100, 85, 62, 16, fill="none", color=INK, w=1, dash=True),
                 dim(38, 85, 162, 85, "D", lx=60, ly=80), dim(100, 85, 144, 41, "R", ends=1, lx=115, ly=55),
                 text(172, 142, "c"), path("M150,125 Q160,137 168,136", color=DIM, w=1), big(76, 120, "F"),
                 text(70, 60, "V", INK, 13, weight="bold"))

# 11 椭圆形: semi-axes a and b.
frames[11] = svg(ellipse(100, 85, 80, 48), dim(100, 85, 180, 85, "a"), dim(100, 85, 100, 37, "b", lx=110, ly=65),
                 big(65, 112, "F"))

# 12 圆环形: outer D, R and inner d, r.
frames[12] = svg(circle(100, 85, 68, fill=SHADE), circle(100, 85, 34, fill="white"),
                 dim(32, 85, 168, 85, "D", lx=154, ly=80), dim(66, 100, 134, 100, "d", lx=100, ly=114),
                 dim(100, 85, 52, 37, "R", ends=1, lx=82, ly=54), dim(100, 85, 124, 61, "r", ends=1, lx=120, ly=56),
                 big(100, 142, "F"))

# 13 扇形: radius R, central angle a, arc l.
O = (40, 140)
frames[13] = svg(path(f"M40,140 L{f(pt(*O, 130, 0)[0])},140 A130,130 0 0,0 {f(pt(*O, 130, 50)[0])},{f(pt(*O, 130, 50)[1])} Z",
                      fill=FILL), text(105, 156, "R"), angle_arc(*O, 26, 0, 50, "a"), text(170, 72, "l"),
                 big(100, 112, "F"))

# 14 弓形: chord L, height h, arc l, radius R, central angle a.
cx, cy, r = 100, 150, 90
p1, p2 = pt(cx, cy, r, 145), pt(cx, cy, r, 35)
frames[14] = svg(path(f"M{f(p1[0])},{f(p1[1])} A{r},{r} 0 0,1 {f(p2[0])},{f(p2[1])} Z", fill=FILL),
                 line(cx, cy, *p1, DIM, 1, dash=True), line(cx, cy, *p2, DIM, 1, dash=True),
                 line(100, 60, 100, p1[1], DIM, 1), arrow(100, 60, -math.pi / 2), arrow(100, p1[1], math.pi / 2),
                 text(108, 90, "h"), text(70, p1[1] + 14, "L"), text(100, 52, "l"), text(60, 128, "R"),
                 angle_arc(cx, cy, 20, 35, 145, "a"), big(140, 94, "F"))

# 15 局部圆环形: radii R, r (diameters D, d), angle a.
O = (30, 150)
o1, o2, i1, i2 = pt(*O, 150, 0), pt(*O, 150, 55), pt(*O, 80, 0), pt(*O, 80, 55)
frames[15] = svg(path(f"M{f(i1[0])},{f(i1[1])} L{f(o1[0])},{f(o1[1])} A150,150 0 0,0 {f(o2[0])},{f(o2[1])} "
                      f"L{f(i2[0])},{f(i2[1])} A80,80 0 0,1 {f(i1[0])},{f(i1[1])} Z", fill=FILL),
                 line(*O, *i1, DIM, 1, dash=True), line(*O, *i2, DIM, 1, dash=True),
                 angle_arc(*O, 24, 0, 55, "a"), dim(30, 162, 180, 162, "R", lx=150, ly=158),
                 dim(*O, *pt(*O, 80, 30), "r", ends=1, lx=80, ly=118), big(140, 100, "F"),
                 text(52, 20, "D = 2R   d = 2r", INK, 12, anchor="start"))

# 16 抛物线弓形: base b, height h.
frames[16] = svg(path("M20,135 Q100,-15 180,135 Z", fill=FILL), line(100, 60, 100, 135, DIM, 1, dash=True),
                 dim(20, 152, 180, 152, "b"), text(110, 105, "h"), big(65, 122, "F"))

# 17 角櫞形: the corner between a square of side r and its quarter circle; diagonal c.
frames[17] = svg(path("M40,30 L160,30 L160,150 A120,120 0 0,0 40,30 Z", fill=SHADE),
                 path("M40,30 L40,150 L160,150", color=INK, w=1, dash=True), line(40, 150, 160, 30, DIM, 1, dash=True),
                 dim(40, 150, 124, 66, "r", ends=1, lx=70, ly=110), dim(40, 18, 160, 18, "r", lx=100, ly=14),
                 text(100, 92, "c"), big(140, 60, "F"))

# 18 正多边形: side S, apothem K, circumradius R, central angle a, interior angle Υ, n sides.
cx, cy, r = 95, 88, 68
hexa = [pt(cx, cy, r, 90 + 60 * k) for k in range(6)]
v0, v1 = hexa[4], hexa[5]
mid = ((v0[0] + v1[0]) / 2, (v0[1] + v1[1]) / 2)
frames[18] = svg(poly(hexa), line(cx, cy, *v0, DIM, 1), line(cx, cy, *v1, DIM, 1), line(cx, cy, *mid, DIM, 1, dash=True),
                 text(mid[0] + 9, mid[1] + 4, "S"), text((cx + mid[0]) / 2 + 6, (cy + mid[1]) / 2 - 6, "K"),
                 text(cx + 28, cy + 34, "R"),
                 angle_arc(cx, cy, 16, -90, -30, "a", 24), angle_arc(*hexa[1], 14, 270, 330, "Υ", 24),
                 big(cx - 25, cy - 20, "F"),
                 text(172, 20, "n = 6", INK, 12))

# 19 圆柱体: diameter D, radius R, height H; volume V, lateral surface F.
def cylinder(top, bottom, rx=55, ry=14, cx=100):
    return [path(f"M{cx - rx},{top} L{cx - rx},{bottom} A{rx},{ry} 0 0,0 {cx + rx},{bottom} L{cx + rx},{top}", fill=FILL),
            ellipse(cx, top, rx, ry), path(f"M{cx - rx},{bottom} A{rx},{ry} 0 0,1 {cx + rx},{bottom}", dash=True, w=1)]


frames[19] = svg(*cylinder(40, 135), dim(45, 16, 155, 16, "D", lx=100, ly=12), ext(45, 16, 45, 40), ext(155, 16, 155, 40),
                 dim(100, 135, 155, 135, "R", ends=1, lx=128, ly=130), dim(100, 40, 100, 135, "H", ends=2, lx=110, ly=95),
                 big(70, 100, "V"), text(140, 100, "F", INK, 13, weight="bold"))

# 20 斜底圆柱体: radius R, longest side H, shortest side h.
frames[20] = svg(path("M45,60 L45,140 A55,14 0 0,0 155,140 L155,30 Z", fill=FILL),
                 rotated_ellipse(100, 45, 57, 14, -15.3),
                 path("M45,140 A55,14 0 0,1 155,140", dash=True, w=1), dim(170, 30, 170, 140, "H", lx=182, ly=90),
                 dim(30, 60, 30, 140, "h", lx=18, ly=104), dim(100, 140, 155, 140, "R", ends=1, lx=128, ly=134),
                 big(90, 105, "V"), text(135, 80, "F", INK, 13, weight="bold"))

# 21 空心圆柱体: outer D, R and inner d, r, height H.
frames[21] = svg(*cylinder(40, 138, rx=60, ry=15), ellipse(100, 40, 28, 7, fill="white"),
                 dim(40, 22, 160, 22, "D", lx=100, ly=16), dim(72, 40, 128, 40, "d", lx=100, ly=58),
                 text(50, 60, "R"), text(118, 62, "r"), dim(176, 40, 176, 138, "H", lx=188, ly=92),
                 big(82, 105, "V"), text(140, 110, "F", INK, 13, weight="bold"))

# 22 圆锥体: height H, base radius R, slant height l.
frames[22] = svg(path("M45,135 L100,25 L155,135 A55,14 0 0,1 45,135 Z", fill=FILL),
                 path("M45,135 A55,14 0 0,1 155,135", dash=True, w=1), line(100, 25, 100, 135, DIM, 1, dash=True),
                 text(92, 95, "H"), dim(100, 135, 155, 135, "R", ends=1, lx=128, ly=130), text(138, 76, "l"),
                 big(75, 118, "V"), text(122, 110, "F", INK, 13, weight="bold"))

# 23 截顶圆锥体: radii R (base) and r (top), height H, slant l.
frames[23] = svg(path("M35,135 L70,40 L130,40 L165,135 A65,15 0 0,1 35,135 Z", fill=FILL), ellipse(100, 40, 30, 8),
                 path("M35,135 A65,15 0 0,1 165,135", dash=True, w=1), line(100, 40, 100, 135, DIM, 1, dash=True),
                 dim(100, 135, 165, 135, "R", ends=1, lx=132, ly=130), dim(100, 40, 130, 40, "r", ends=1, lx=115, ly=34),
                 text(92, 100, "H"), text(158, 88, "l"), big(68, 118, "V"), text(132, 110, "F", INK, 13, weight="bold"))


# 24 正方体: edge a, distance b between opposite corners.
def box(x, y, w, h, dx, dy):
    front = [(x, y), (x + w, y), (x + w, y + h), (x, y + h)]
    return [poly(front), poly([(x, y), (x + dx, y - dy), (x + w + dx, y - dy), (x + w, y)], fill=SHADE),
            poly([(x + w, y), (x + w + dx, y - dy), (x + w + dx, y + h - dy), (x + w, y + h)], fill=SHADE),
            path(f"M{x},{y + h} L{x + dx},{y + h - dy} L{x + w + dx},{y + h - dy} M{x + dx},{y + h - dy} L{x + dx},{y - dy}",
                 dash=True, w=1)]


frames[24] = svg(*box(40, 55, 85, 85, 40, 35), line(40, 140, 165, 20, DIM, 1, dash=True),
                 dim(40, 152, 125, 152, "a", lx=82, ly=166),
                 text(110, 80, "b"), big(70, 112, "V"))

# 25 长方体: base edges a and b, height H.
frames[25] = svg(*box(25, 70, 110, 70, 45, 35), dim(25, 152, 135, 152, "a"), text(168, 136, "b"),
                 dim(192, 35, 192, 105, "H", lx=186, ly=76), big(75, 112, "V"))

# 26 角锥体: base edge a, central angle A, height H, n sides.
base = [(100 + 70 * math.cos(math.radians(60 * k)), 130 - 22 * math.sin(math.radians(60 * k))) for k in range(6)]
apex = (100, 20)
frames[26] = svg(poly(base, fill=SHADE), *[line(*apex, *base[k]) for k in (0, 3, 4, 5)],
                 *[line(*apex, *base[k], w=1, dash=True) for k in (1, 2)], line(100, 130, 100, 20, DIM, 1, dash=True),
                 line(100, 130, *base[5], DIM, 1), line(100, 130, *base[4], DIM, 1), text(108, 90, "H"),
                 text(128, 162, "a"), text(100, 148, "A"), big(70, 110, "V"), text(172, 30, "n = 6", INK, 12))

# 27 截顶角锥体: top area F, bottom area f, height H.
frames[27] = svg(poly([(25, 135), (135, 135), (175, 105), (65, 105)], fill=SHADE),
                 poly([(65, 45), (115, 45), (133, 32), (83, 32)], fill=SHADE),
                 line(25, 135, 65, 45), line(135, 135, 115, 45), line(175, 105, 133, 32),
                 line(65, 105, 83, 32, w=1, dash=True), line(100, 38, 100, 120, DIM, 1, dash=True), text(110, 85, "H"),
                 text(99, 26, "F", INK, 13, weight="bold"), text(100, 128, "f", INK, 13, weight="bold"),
                 big(62, 92, "V"))

# 28 正方锥体: square faces of sides a (top) and b (bottom), height H.
frames[28] = svg(poly([(25, 135), (130, 135), (170, 105), (65, 105)], fill=SHADE),
                 poly([(70, 50), (115, 50), (132, 38), (87, 38)], fill=SHADE), line(25, 135, 70, 50),
                 line(130, 135, 115, 50), line(170, 105, 132, 38), line(65, 105, 87, 38, w=1, dash=True),
                 dim(70, 60, 115, 60, "a", lx=92, ly=74), dim(25, 152, 130, 152, "b"),
                 dim(188, 38, 188, 135, "H", lx=182, ly=90), big(72, 115, "V"))

# 29 正六角体: hexagon side a, height H.
top = [(100 + 50 * math.cos(math.radians(60 * k)), 30 - 16 * math.sin(math.radians(60 * k))) for k in range(6)]
frames[29] = svg(poly([top[3], top[4], top[5], top[0], (150, 120), (125, 134), (75, 134), (50, 120)], fill=FILL),
                 poly(top, fill=SHADE), line(75, 44, 75, 134), line(125, 44, 125, 134),
                 dim(75, 150, 125, 150, "a", lx=100, ly=164), ext(75, 134, 75, 153), ext(125, 134, 125, 153),
                 dim(170, 30, 170, 120, "H", lx=182, ly=80),
                 big(100, 110, "V"))

# 30 圆球环体: ring diameter D and radius R (to the tube's centre), tube diameter d and radius r.
frames[30] = svg(ellipse(100, 90, 88, 46), ellipse(100, 90, 44, 18, fill="white"),
                 ellipse(100, 90, 66, 32, fill="none", color=DIM, w=0.8, dash=True),
                 dim(34, 90, 166, 90, "D", lx=70, ly=86), dim(100, 90, 166, 90, "R", ends=1, lx=150, ly=104),
                 dim(12, 60, 56, 60, "d", lx=34, ly=54), dim(166, 90, 188, 90, "r", ends=1, lx=182, ly=82),
                 text(100, 150, "V   F", INK, 13, weight="bold"))

# 31 截球体: sphere radius R, base diameter d, cap height H.
frames[31] = svg(circle(100, 100, 65, fill="none", w=1, dash=True),
                 path(f"M{f(pt(100, 100, 65, 150)[0])},{f(pt(100, 100, 65, 150)[1])} A65,65 0 0,1 "
                      f"{f(pt(100, 100, 65, 30)[0])},{f(pt(100, 100, 65, 30)[1])} Z", fill=FILL),
                 ellipse(100, pt(100, 100, 65, 30)[1], 56, 8, fill="none", w=1),
                 dim(100, 100, 43, 132, "R", ends=1, lx=62, ly=110), dim(44, 60, 156, 60, "d", lx=172, ly=64),
                 dim(100, 35, 100, 67, "H", lx=110, ly=56), big(80, 56, "V"), text(130, 48, "F", INK, 13, weight="bold"))

# 32 球台体: base diameters D and d, height H.
frames[32] = svg(circle(100, 85, 70, fill="none", w=1, dash=True),
                 path("M30,85 L170,85 A70,70 0 0,0 156,43 L44,43 A70,70 0 0,0 30,85 Z", fill=FILL),
                 ellipse(100, 85, 70, 12, fill="none", w=1), ellipse(100, 43, 56, 9, fill="none", w=1),
                 dim(30, 104, 170, 104, "D"), dim(44, 28, 156, 28, "d", lx=100, ly=22),
                 dim(185, 43, 185, 85, "H", lx=192, ly=68), big(100, 70, "V"))

# 33 内接三角形: side S, height H, circle diameter D.
tri = [pt(100, 85, 65, 90), pt(100, 85, 65, 210), pt(100, 85, 65, 330)]
frames[33] = svg(circle(100, 85, 65, fill="none"), poly(tri), line(100, 20, 100, tri[1][1], DIM, 1, dash=True),
                 dim(35, 160, 165, 160, "D", lx=100, ly=156), ext(35, 85, 35, 163), ext(165, 85, 165, 163),
                 text(100, tri[1][1] + 14, "S"), text(110, 90, "H"), big(78, 108, "F"))

# 34 内接四边形: circle diameter D, side S, depth a, and T from a side to the opposite point.
sq = [pt(100, 80, 62, 45 + 90 * k) for k in range(4)]
frames[34] = svg(circle(100, 80, 62, fill="none"), poly(sq), dim(38, 158, 162, 158, "D", lx=100, ly=154),
                 ext(38, 80, 38, 161), ext(162, 80, 162, 161), dim(sq[1][0], 132, sq[0][0], 132, "S", lx=100, ly=128),
                 dim(172, sq[0][1], 172, 18, "a", lx=184, ly=30), dim(186, sq[2][1], 186, 18, "T", lx=193, ly=100))

# 35 内接五边形: circle diameter D, side S, H across two corners (1.618 S).
pen = [pt(100, 82, 62, 90 + 72 * k) for k in range(5)]
frames[35] = svg(circle(100, 82, 62, fill="none"), poly(pen), line(*pen[1], *pen[4], DIM, 1, dash=True),
                 text(100, pen[1][1] - 6, "H"), text(100, pen[2][1] - 6, "S"),
                 dim(38, 160, 162, 160, "D", lx=100, ly=157), ext(38, 82, 38, 163), ext(162, 82, 162, 163))

# 36 内接六边形: diameter D, side S, across flats t, flat to opposite corner T, depth a.
hexf = [pt(95, 85, 64, 60 * k) for k in range(6)]
frames[36] = svg(circle(95, 85, 64, fill="none"), poly(hexf), dim(31, 163, 159, 163, "D", lx=95, ly=160),
                 ext(31, 85, 31, 166), ext(159, 85, 159, 166), text(95, hexf[1][1] - 5, "S"),
                 dim(172, hexf[1][1], 172, hexf[4][1], "t", lx=166, ly=88), dim(188, hexf[1][1], 188, 149, "T", lx=195, ly=126),
                 dim(20, 21, 20, hexf[1][1], "a", lx=12, ly=30), ext(20, 21, 95, 21), ext(20, hexf[1][1], 63, hexf[1][1]))

# 37 测量内圆弧: a concave arc of radius R, measured with a gauge whose two feet stand d apart on it;
# H is the depth of the arc below the line between the feet.
frames[37] = svg(path("M10,40 A150,150 0 0,0 190,40 L190,150 L10,150 Z", fill=SHADE),
                 line(45, 52, 155, 52, INK, 2), line(45, 52, 45, 58), line(155, 52, 155, 58),
                 dim(45, 30, 155, 30, "d", lx=72, ly=25), ext(45, 30, 45, 50), ext(155, 30, 155, 50),
                 dim(100, 52, 100, 70, "H", lx=111, ly=66),
                 # R: along a radius, from towards the centre above down to the arc.
                 line(150.3, 2, 178.4, 47.9, DIM, 0.8, dash=True), arrow(178.4, 47.9, math.atan2(127.9, 78.4)),
                 text(176, 22, "R"))

# 38 测量外圆弧: a convex arc of radius R, chord width L, height H over the chord.
frames[38] = svg(path("M10,140 L10,110 A160,160 0 0,1 190,110 L190,140 Z", fill=SHADE),
                 dim(10, 92, 190, 92, "L", lx=60, ly=86), line(100, 92, 100, 46, DIM, 1), arrow(100, 46, -math.pi / 2),
                 arrow(100, 92, math.pi / 2), text(110, 76, "H"), ext(10, 110, 10, 88), ext(190, 110, 190, 88),
                 text(150, 132, "R", DIM), line(100, 160, 146, 116, DIM, 0.8, dash=True))

# 39 测量V形槽角度: rollers of radii R and r in a V groove, heights H and T over them, half angle a.
frames[39] = svg(poly([(10, 30), (100, 150), (190, 30), (190, 160), (10, 160)], fill=SHADE), circle(100, 75, 30),
                 circle(100, 120, 12), dim(100, 75, 121, 54, "R", ends=1, lx=118, ly=72),
                 dim(100, 120, 108, 111, "r", ends=1, lx=118, ly=124), dim(26, 150, 26, 45, "H", lx=18, ly=95),
                 dim(46, 150, 46, 108, "T", lx=56, ly=140), ext(26, 45, 100, 45), ext(46, 108, 100, 108),
                 line(100, 150, 100, 100, DIM, 0.8, dash=True), angle_arc(100, 150, 30, 90, 127, "a", 40))

# 40 直齿圆柱齿轮: tip E, pitch d, root i diameters, pitch t, tooth thickness s, tooth height H.
def gear_teeth(cx, cy, tip, root, teeth, start, end, inward=False):
    pts = []
    for k in range(teeth * 4 + 1):
        a = start + (end - start) * k / (teeth * 4)
        rr = tip if (k % 4 in (1, 2)) else root
        pts.append(pt(cx, cy, rr, a))
    return poly(pts, fill="none", closed=False)


frames[40] = svg(gear_teeth(100, 190, 150, 132, 10, 58, 122), path("M30,56 A141,141 0 0,1 170,56", color=DIM, w=0.8, dash=True),
                 dim(100, 118, 100, 40, "E", ends=1, lx=110, ly=104), text(20, 66, "d"), text(20, 88, "i"),
                 path("M22,76 A132,132 0 0,1 178,76", color=INK, w=0.6, dash=True),
                 text(150, 58, "t"), text(58, 44, "s"), dim(185, 38, 185, 58, "H", lx=194, ly=52),
                 text(10, 140, "m 模数   z 齿数", INK, 12, anchor="start"),
                 text(10, 158, "E 外径  d 节径  i 根径", INK, 12, anchor="start"))

# 41 内齿轮: the same measures on a ring with teeth inside.
frames[41] = svg(path("M20,30 A150,150 0 0,1 180,30 L180,10 L20,10 Z", fill=SHADE),
                 gear_teeth(100, 190, 132, 150, 10, 58, 122), path("M30,56 A141,141 0 0,1 170,56", color=DIM, w=0.8, dash=True),
                 dim(100, 118, 100, 58, "E", ends=1, lx=110, ly=104), text(20, 66, "d"), text(24, 42, "i"),
                 text(150, 66, "t"), text(65, 52, "s"), dim(185, 38, 185, 58, "H", lx=194, ly=52),
                 text(10, 140, "m 模数   z 齿数", INK, 12, anchor="start"),
                 text(10, 158, "E 齿顶圆  d 节径  i 根径", INK, 12, anchor="start"))

# 42 齿条: pitch t, tooth thickness s, tooth height H, addendum n, dedendum h.
rack = [(5, 110)]
for k in range(4):
    x = 5 + 48 * k
    rack += [(x + 6, 110), (x + 14, 60), (x + 30, 60), (x + 38, 110), (x + 48, 110)]
frames[42] = svg(poly(rack + [(197, 110), (197, 150), (5, 150)], fill=FILL), line(5, 82, 197, 82, DIM, 0.8, dash=True),
                 dim(15, 40, 63, 40, "t", lx=39, ly=34), dim(19, 82, 35, 82, "s", lx=27, ly=98),
                 dim(180, 60, 180, 110, "H", lx=190, ly=92), dim(160, 60, 160, 82, "n", lx=168, ly=70),
                 dim(160, 82, 160, 110, "h", lx=168, ly=102), ext(150, 60, 184, 60), ext(150, 110, 184, 110),
                 text(100, 166, "m 模数", INK, 12))

# 43 管材最小弯曲半径: a tube bent round radius R, tube diameter d.
frames[43] = svg(path("M20,150 L20,90 A70,70 0 0,1 90,20 L180,20", color=INK, w=14),
                 path("M20,150 L20,90 A70,70 0 0,1 90,20 L180,20", color="white", w=11),
                 path("M20,150 L20,90 A70,70 0 0,1 90,20 L180,20", color=DIM, w=0.8, dash=True),
                 dim(90, 90, 40, 40, "R", ends=1, lx=72, ly=60), line(90, 90, 90, 20, DIM, 0.6, dash=True),
                 line(90, 90, 20, 90, DIM, 0.6, dash=True), dim(150, 4, 150, 36, "d", lx=160, ly=46))


# 44 to 48: circuits. A resistor is a box; a capacitor two plates.
def resistor(x, y, horizontal=True, label=""):
    if horizontal:
        return poly([(x - 18, y - 7), (x + 18, y - 7), (x + 18, y + 7), (x - 18, y + 7)], fill="white") + text(x, y - 12, label)
    return poly([(x - 7, y - 18), (x + 7, y - 18), (x + 7, y + 18), (x - 7, y + 18)], fill="white") + text(x + 20, y + 5, label)


def terminal(x, y):
    return circle(x, y, 3.5, fill="white")


frames[44] = svg(line(20, 70, 180, 70), resistor(70, 70, label="A(a)"), resistor(130, 70, label="B(b)"),
                 terminal(20, 70), terminal(180, 70), dim(20, 105, 180, 105, "S"), ext(20, 74, 20, 108),
                 ext(180, 74, 180, 108), text(100, 150, "S = A + B", INK, 12))

frames[45] = svg(path("M20,85 L55,85 L55,45 L145,45 L145,85 L180,85 M55,85 L55,125 L145,125 L145,85"),
                 resistor(100, 45, label="A(a)"), resistor(100, 125, label="B(b)"), terminal(20, 85), terminal(180, 85),
                 text(100, 89, "S", DIM), text(100, 160, "S = A·B / (A + B)", INK, 12))

frames[46] = svg(path("M30,25 L100,25 L100,145 L30,145 M100,95 L170,95 M100,145 L170,145"),
                 resistor(100, 55, horizontal=False, label="A"), resistor(100, 112, horizontal=False, label="B"),
                 terminal(30, 25), terminal(30, 145), terminal(170, 95), terminal(170, 145),
                 dim(30, 35, 30, 137, "I", lx=18, ly=90), dim(170, 103, 170, 137, "O", lx=184, ly=124))

frames[47] = svg(path("M20,40 L60,40 M60,20 L60,60 M68,20 L68,60 M68,40 L110,40 L110,100 L20,100 L20,40"),
                 resistor(110, 70, horizontal=False, label="R"), text(64, 14, "C"),
                 path("M140,30 Q150,90 195,100", color=INK, w=1.4), line(140, 105, 195, 105, INK, 1),
                 line(140, 30, 140, 105, INK, 1), dim(140, 118, 170, 118, "T", lx=155, ly=134),
                 line(170, 80, 170, 105, DIM, 0.6, dash=True), text(100, 160, "T = R·C·ln 10 (ln 2)", INK, 12))

coil = "M60,45 " + " ".join(f"a8,8 0 0,1 16,0" for _ in range(4))
frames[48] = svg(circle(30, 85, 14, fill="white"), path("M22,85 Q26,77 30,85 T38,85", w=1.2),
                 path("M30,71 L30,45 L60,45 M124,45 L150,45 L150,75 M150,95 L150,125 L30,125 L30,99"),
                 path(coil, w=1.6), line(136, 75, 164, 75, w=2.2), line(136, 95, 164, 95, w=2.2),
                 text(30, 62, "F"), text(92, 32, "L"), text(178, 90, "C"), text(95, 118, "R", DIM),
                 text(100, 155, "R = 2πF·L = 10⁶ / (2πF·C)", INK, 12))


# 49 to 54: the reference sheets, one picture for each kind of sheet (the sheets had none);
# 55 and 56 the calculators that had none either.
# 49 the unit conversions: a rule marked in centimetres over one marked in inches.
CM, IN = 14.0, 14.0 * 2.54
frames[49] = svg(poly([(20, 38), (180, 38), (180, 68), (20, 68)], fill=FILL),
                 poly([(20, 84), (180, 84), (180, 114), (20, 114)], fill=SHADE),
                 *[line(30 + k * CM, 38, 30 + k * CM, 38 + (14 if k % 5 == 0 else 8), INK, 1) for k in range(11)],
                 *[line(30 + k * IN, 114, 30 + k * IN, 114 - 14, INK, 1) for k in range(5)],
                 line(30 + IN, 68, 30 + IN, 84, DIM, 1, dash=True),
                 text(172, 62, "cm", DIM, 11), text(172, 106, "in", DIM, 11),
                 text(100, 20, "1 km = 1000 m", INK, 12), text(100, 145, "1 in = 2.54 cm", INK, 12))

# 50 色环电阻识别: a resistor with its four colour bands, what each band means beneath it.
BANDS = [(72, "#8B4513", "1"), (88, "#111111", "0"), (104, "#D32F2F", "×10²"), (128, "#C9A227", "±5%")]
frames[50] = svg(line(12, 70, 52, 70), line(148, 70, 188, 70),
                 path("M60,52 L140,52 Q150,52 150,62 L150,78 Q150,88 140,88 L60,88 Q50,88 50,78 L50,62 Q50,52 60,52 Z",
                      fill="#F3DDB3"),
                 *[poly([(x - 4, 52), (x + 4, 52), (x + 4, 88), (x - 4, 88)], fill=c, color=c, w=0.5) for x, c, _ in BANDS],
                 *[text(x, 110 + (14 if k % 2 else 0), label, DIM, 11) for k, (x, _, label) in enumerate(BANDS)],
                 text(100, 156, "10 × 10² Ω = 1 kΩ", INK, 12))

# 51 the electrical units: a source, a resistor, an ammeter in the loop and a voltmeter across R.
frames[51] = svg(path("M30,40 L82,40 M118,40 L170,40 L170,73 M170,97 L170,130 L30,130 L30,89 M30,81 L30,40"),
                 line(18, 81, 42, 81, w=2.2), line(24, 89, 36, 89, w=2.2), text(50, 90, "U", DIM),
                 resistor(100, 40, label="R"), circle(170, 85, 12, fill="white"), text(170, 90, "A", INK, 12),
                 path("M70,40 L70,90 L88,90 M112,90 L130,90 L130,40", w=1), circle(100, 90, 12, fill="white"),
                 text(100, 95, "V", INK, 12), text(100, 155, "U = I·R，P = U·I", INK, 12))

# 52 简易计算器: a pocket calculator.
frames[52] = svg(path("M62,12 L138,12 Q146,12 146,20 L146,150 Q146,158 138,158 L62,158 Q54,158 54,150 L54,20 "
                      "Q54,12 62,12 Z", fill=FILL),
                 poly([(64, 22), (136, 22), (136, 48), (64, 48)], fill="white"), text(130, 41, "3+2=5", INK, 13, "end"),
                 *[poly([(64 + c * 19, 58 + r * 24), (78 + c * 19, 58 + r * 24), (78 + c * 19, 74 + r * 24),
                         (64 + c * 19, 74 + r * 24)], fill="white", w=1) for r in range(4) for c in range(4)])

# 53 常用金属型材重量计算: the sections of an angle, a channel, a beam, a bar and a tube.
frames[53] = svg(poly([(18, 24), (28, 24), (28, 62), (60, 62), (60, 72), (18, 72)]),
                 poly([(78, 24), (120, 24), (120, 33), (88, 33), (88, 63), (120, 63), (120, 72), (78, 72)]),
                 poly([(138, 24), (182, 24), (182, 32), (164, 32), (164, 64), (182, 64), (182, 72), (138, 72),
                       (138, 64), (156, 64), (156, 32), (138, 32)]),
                 circle(55, 110, 20), circle(135, 110, 22), circle(135, 110, 15, fill="white"),
                 text(100, 158, "G = ρ·V", INK, 12))

# 54 the wire sheets: a stranded conductor in its insulation; its section S carries the current.
STRANDS = [(0, 0)] + [pt(0, 0, 18, 60 * k) for k in range(6)]
frames[54] = svg(circle(100, 75, 56, fill="#FFE0B2"), circle(100, 75, 30, fill="white", w=1),
                 *[circle(100 + x, 75 + y, 9, fill="#D99A5B", w=1) for x, y in STRANDS],
                 text(172, 30, "S", DIM), line(121, 54, 160, 32, DIM, 0.8),
                 text(100, 155, "S (mm²) → I (A)", INK, 12))

# 55 数的多次方和多次方根: a power curve and its root, mirrored in the diagonal.
power = " ".join(f"L{f(30 + x * 130)},{f(140 - x ** 2.2 * 115)}" for x in [k / 24 for k in range(1, 25)])
root = " ".join(f"L{f(30 + x ** 2.2 * 115)},{f(140 - x * 130)}" for x in [k / 24 for k in range(1, 25)])
frames[55] = svg(line(30, 150, 30, 12, INK, 1), line(20, 140, 185, 140, INK, 1), arrow(30, 10, -math.pi / 2, INK),
                 arrow(187, 140, 0, INK), line(30, 140, 150, 20, DIM, 0.6, dash=True),
                 path("M30,140 " + power, color=INK, w=1.6), path("M30,140 " + root, color=DIM, w=1.6),
                 text(160, 104, "xⁿ", INK, 13), text(58, 46, "ⁿ√x", DIM, 13), text(40, 160, "0", INK, 11))

# 56 the logarithms: log x rising slowly through (1, 0), the base's own point at (N, 1).
logs = " ".join(f"L{f(30 + x * 15)},{f(110 - math.log(x) * 40)}" for x in [0.09 + k * 0.2 for k in range(1, 51)])
frames[56] = svg(line(30, 160, 30, 12, INK, 1), line(20, 110, 185, 110, INK, 1), arrow(30, 10, -math.pi / 2, INK),
                 arrow(187, 110, 0, INK), path(f"M{f(30 + 0.09 * 15)},{f(110 - math.log(0.09) * 40)} " + logs),
                 line(30 + math.e * 15, 110, 30 + math.e * 15, 70, DIM, 0.6, dash=True), text(71, 125, "e", DIM, 12),
                 text(45, 125, "1", INK, 11), text(140, 40, "y = logN x", INK, 12), text(150, 142, "ln x = loge x", DIM, 11))

os.makedirs(out_dir, exist_ok=True)
for n, body in sorted(frames.items()):
    with open(os.path.join(out_dir, f"frame{n}.svg"), "w", encoding="utf-8") as fh:
        fh.write(body)
print(f"{len(frames)} figures written to {os.path.normpath(out_dir)}")
if FAILED:
    raise SystemExit(f"{len(FAILED)} letters found no clear place")
