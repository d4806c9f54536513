#!/usr/bin/env python3
"""Writes the pictures of the application shell and its screens as SVG drawings.

Each picture is drawn here in the GUI's palette and written to resources/images/gui/<file>.svg;
resources/gui.qrc (also written here) serves each under the picture name the code uses, such
as ":/images/close 2.png" (Qt reads a picture by its content, not by its suffix). Pictures
that the PDF report embeds are listed in PNG_PICTURES: for those the qrc names a real PNG file,
resources/images/gui/png/<name>, rendered from the drawing by the picture renderer of the
build (vexor-render-svg, see tools/rendersvg):

    python3 resources/tools/make_pictures.py [--render build/tools/rendersvg/vexor-render-svg]

Run it again after changing a drawing. The pictures of the widget library and of the
experiment-table editors are drawn in resources/images and listed in their own qrc files.
"""

import argparse
import math
import pathlib
import subprocess

ROOT = pathlib.Path(__file__).resolve().parent.parent
OUT = ROOT / "images" / "gui"
QRC = ROOT / "gui.qrc"

DARK = "#123255"
THEME = "#395A83"
SELECTION = "#90b4cb"
GOLD = "#B39864"
LIGHT_GOLD = "#E6CB94"
GRAY = "#e6e6e6"
MID_GRAY = "#8692a5"
TEXT = "#32373f"
WHITE = "#ffffff"
BLUE = "#2f39c0"
GREEN = "#188818"
RED = "#c12a22"
DOT_BLUE = "#2B4B9B"
DOT_GREEN = "#67B32E"
DOT_RED = "#E52620"
FONT = 'font-family="DejaVu Sans, sans-serif"'

PICTURES = {}
PNG_PICTURES = {"Header_Vostra_A4_QX.png", "Footer_Vostra_A4_QX.png"}


def svg(width, height, body, note=""):
    comment = f"  <!-- {note} -->\n" if note else ""
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" '
            f'viewBox="0 0 {width} {height}">\n{comment}{body}\n</svg>\n')


def picture(name, width, height, note=""):
    """Registers the decorated function's drawing under the picture name."""
    def register(draw):
        PICTURES[name] = svg(width, height, draw(), note)
        return draw
    return register


def add(name, width, height, body, note=""):
    PICTURES[name] = svg(width, height, body, note)


def text(x, y, content, size, fill=TEXT, weight="normal", anchor="middle", extra=""):
    return (f'<text x="{x}" y="{y}" {FONT} font-size="{size}" font-weight="{weight}" fill="{fill}" '
            f'text-anchor="{anchor}" {extra}>{content}</text>')


def rosette(cx, cy, r, colours=(BLUE, GREEN, RED), opacity=0.85, hole=True):
    """Three overlapping droplets, the mark of the maker."""
    d = r * 0.65
    spots = [(cx - d, cy - d * 0.55), (cx + d, cy - d * 0.55), (cx, cy + d * 0.75)]
    body = f'<g fill-opacity="{opacity}">' + "".join(
        f'<circle cx="{x:.1f}" cy="{y:.1f}" r="{r:.1f}" fill="{c}"/>' for (x, y), c in zip(spots, colours)) + "</g>"
    if hole:
        body += f'<circle cx="{cx:.1f}" cy="{cy:.1f}" r="{r * 0.3:.1f}" fill="{WHITE}"/>'
    return body


def droplet_field(width, height, count, seed, colours, radius=(3, 9), opacity=0.25):
    """Scattered droplets on a deterministic pseudo-random pattern."""
    state = seed
    circles = []
    for _ in range(count):
        state = (state * 1103515245 + 12345) % (2 ** 31)
        x = state % width
        state = (state * 1103515245 + 12345) % (2 ** 31)
        y = state % height
        state = (state * 1103515245 + 12345) % (2 ** 31)
        r = radius[0] + state % (radius[1] - radius[0] + 1)
        colour = colours[state % len(colours)]
        circles.append(f'<circle cx="{x}" cy="{y}" r="{r}" fill="{colour}" fill-opacity="{opacity}"/>')
    return "".join(circles)


# ---------------------------------------------------------------- logos and the splash screen

def wordmark(x, y, size, fill):
    return text(x, y, "VOSTRA", size, fill, "bold", extra='letter-spacing="6"')


add("logo-vostra.png", 64, 64, rosette(32, 30, 15, opacity=0.95) , "The maker's mark alone, for the title area.")
add("Logo vostra.png", 400, 200, rosette(200, 78, 34) + wordmark(200, 180, 44, DARK), "The maker's logo.")
add("logo-vostra-moyen.png", 240, 120, rosette(120, 46, 20) + wordmark(120, 108, 26, DARK), "The maker's logo, medium.")
add("Logo_blanc.png", 400, 200, rosette(200, 78, 34, (WHITE, WHITE, WHITE), 0.6, False) + wordmark(200, 180, 44, WHITE),
    "The maker's logo in white, for dark backgrounds.")
add("Vostra Final-Gold.png", 1363, 321,
    rosette(200, 160, 70, (GOLD, LIGHT_GOLD, "#8c7446"), 0.9) + text(820, 205, "VOSTRA", 170, GOLD, "bold",
                                                                        extra='letter-spacing="30"'),
    "The maker's wide logo in gold.")
add("rosace.png", 64, 64, rosette(32, 32, 15), "The mark of full-colour experiments.")
add("rosace_big.png", 240, 240, rosette(120, 120, 56), "The large mark of the thresholds screen.")
add("tavlo_logo.png", 64, 64, rosette(32, 32, 15, (THEME, SELECTION, DARK)), "The mark of other experiments.")


def product_logo(width, height, scale, colours=(DARK, THEME)):
    cx = width / 2
    return (rosette(cx, height * 0.38, 60 * scale) +
            text(cx, height * 0.82, "ZEPHRAL", 44 * scale, colours[0], "bold", extra='letter-spacing="4"') +
            text(cx, height * 0.96, "VEXOR", 34 * scale, colours[1], "bold", extra='letter-spacing="10"'))


add("logo_tavlo_home.png", 352, 330, product_logo(352, 330, 1.0, (WHITE, SELECTION)),
    "The product logo of the home page, on its dark band.")
add("ZEPHRAL VEXOR.png", 256, 256,
    f'<rect x="8" y="8" width="240" height="240" rx="44" fill="{DARK}"/>' + rosette(128, 112, 46) +
    text(128, 222, "ZV", 54, WHITE, "bold", extra='letter-spacing="6"'),
    "The application's window icon.")


@picture("splash_screen_zephral_vexor.png", 1024, 640, "Splash: the shell writes the name and the logo on the light middle.")
def splash():
    return (f'<defs><linearGradient id="sky" x1="0" y1="0" x2="0" y2="1">'
            f'<stop offset="0" stop-color="{DARK}"/><stop offset="1" stop-color="{THEME}"/></linearGradient>'
            f'<linearGradient id="paper" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#f7f9fc"/>'
            f'<stop offset="1" stop-color="#e3ebf3"/></linearGradient></defs>'
            f'<rect width="1024" height="640" fill="url(#paper)"/>'
            f'<path d="M0 0 H1024 V210 C760 260 300 160 0 240 Z" fill="url(#sky)"/>'
            + droplet_field(1024, 200, 90, 7, [WHITE, SELECTION, LIGHT_GOLD], (2, 8), 0.35) +
            rosette(512, 120, 52, opacity=0.95) +
            f'<path d="M0 240 C300 160 760 260 1024 210" fill="none" stroke="{GOLD}" stroke-width="4"/>'
            f'<rect x="0" y="632" width="1024" height="8" fill="{DARK}"/>')


# ---------------------------------------------------------------- PDF report header and footer

# Both span the A4 width at 300 dpi (2480 px for 595 pt) and the 72-pt margin band (300 px), so
# that the report draws them unstretched; both are opaque. The report writes its title in dark
# blue on the header's light middle, and its white footer text inside the box from 72 pt to
# 369.5 pt (300 px to 1540 px), on the footer's dark band.
add("Header_Vostra_A4_QX.png", 2480, 300,
    f'<defs><linearGradient id="paper" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="{WHITE}"/>'
    f'<stop offset="1" stop-color="#eef3f8"/></linearGradient></defs>'
    f'<rect width="2480" height="300" fill="url(#paper)"/>' + rosette(150, 146, 44) +
    f'<rect x="300" y="262" width="1880" height="8" fill="{THEME}"/><rect x="300" y="270" width="1880" height="4" fill="{GOLD}"/>'
    + rosette(2330, 146, 30, opacity=0.5),
    "Header of every page of the PDF report, under its dark title.")
add("Footer_Vostra_A4_QX.png", 2480, 300,
    f'<rect width="2480" height="300" fill="{DARK}"/><rect x="0" y="0" width="2480" height="6" fill="{GOLD}"/>'
    + droplet_field(2480, 300, 60, 3, [SELECTION, WHITE], (3, 9), 0.12) +
    f'<rect x="300" y="40" width="1240" height="220" rx="18" fill="{THEME}" fill-opacity="0.55"/>'
    + rosette(2180, 150, 40, (WHITE, SELECTION, LIGHT_GOLD), 0.8, False),
    "Footer of every page of the PDF report, dark behind its white text.")


# ---------------------------------------------------------------- home page

add("homepage_background.png", 1538, 816,
    f'<rect width="1538" height="816" fill="{WHITE}"/>'
    f'<path d="M0 0 H800 L700 816 H0 Z" fill="{DARK}"/>'
    + droplet_field(720, 816, 150, 11, [WHITE, SELECTION, LIGHT_GOLD], (2, 10), 0.18) +
    f'<path d="M800 0 L700 816" stroke="{GOLD}" stroke-width="6"/>',
    "Dark band with a slanted edge for the welcome texts; white for the cards.")
add("whats_new_background.png", 900, 560,
    f'<rect width="900" height="560" fill="{WHITE}"/><path d="M0 0 H360 L280 560 H0 Z" fill="{DARK}"/>'
    + droplet_field(320, 560, 60, 5, [WHITE, SELECTION], (2, 8), 0.2) +
    f'<path d="M360 0 L280 560" stroke="{GOLD}" stroke-width="4"/>', "Background of the news pop-up.")


def card_icon(body):
    return f'<circle cx="25" cy="25" r="24" fill="{THEME}"/>' + body


add("homepage_exps.png", 50, 50, card_icon(
    f'<path d="M12 17 H22 L25 20 H38 V35 H12 Z" fill="{WHITE}"/><rect x="12" y="22" width="26" height="13" fill="{LIGHT_GOLD}"/>'),
    "Card icon: experiments (a folder).")
add("homepage_getting_started.png", 50, 50, card_icon(
    f'<path d="M25 10 C32 14 34 24 30 32 H20 C16 24 18 14 25 10 Z" fill="{WHITE}"/>'
    f'<circle cx="25" cy="21" r="3.5" fill="{THEME}"/><path d="M20 32 L16 38 L21 36 Z M30 32 L34 38 L29 36 Z" fill="{LIGHT_GOLD}"/>'
    f'<path d="M23 34 H27 L25 41 Z" fill="{GOLD}"/>'), "Card icon: getting started (a rocket).")


def link_icon(body):
    return f'<circle cx="20" cy="20" r="19" fill="{WHITE}" stroke="{THEME}" stroke-width="2"/>' + body


add("hompage_start_download.png", 40, 40, link_icon(
    f'<path d="M20 9 V23 M14 18 L20 24 L26 18 M11 27 V30 H29 V27" fill="none" stroke="{THEME}" stroke-width="3" '
    f'stroke-linecap="round" stroke-linejoin="round"/>'), "Link icon: download the demonstration data.")
add("hompage_start_guide.png", 40, 40, link_icon(
    f'<path d="M10 12 C14 10 18 11 20 13 C22 11 26 10 30 12 V29 C26 27 22 28 20 30 C18 28 14 27 10 29 Z" fill="none" '
    f'stroke="{THEME}" stroke-width="2.4" stroke-linejoin="round"/><path d="M20 13 V30" stroke="{THEME}" stroke-width="2"/>'),
    "Link icon: the user guides (a book).")
add("hompage_start_help.png", 40, 40, link_icon(text(20, 28, "?", 22, THEME, "bold")), "Link icon: help.")
add("hompage_start_new.png", 40, 40, link_icon(
    f'<path d="M13 9 H23 L28 14 V31 H13 Z" fill="none" stroke="{THEME}" stroke-width="2.4" stroke-linejoin="round"/>'
    f'<path d="M20.5 17 V26 M16 21.5 H25" stroke="{GOLD}" stroke-width="2.6" stroke-linecap="round"/>'),
    "Link icon: what is new (a new page).")
add("hompage_start_pi.png", 40, 40, link_icon(
    f'<path d="M13 9 H23 L28 14 V31 H13 Z" fill="none" stroke="{THEME}" stroke-width="2.4" stroke-linejoin="round"/>'
    + text(20.5, 28, "i", 14, GOLD, "bold")), "Link icon: product information.")
add("hompage_start_play.png", 40, 40, link_icon(f'<path d="M16 12 L29 20 L16 28 Z" fill="{THEME}"/>'),
    "Link icon: the tutorial video.")


# ---------------------------------------------------------------- help pages and pointers

add("Global_Help_1.png", 64, 64,
    f'<circle cx="32" cy="32" r="29" fill="{THEME}"/>' + text(32, 45, "?", 38, WHITE, "bold"),
    "The question mark of questions and help.")
add("help.png", 32, 32, f'<circle cx="16" cy="16" r="14" fill="none" stroke="{DARK}" stroke-width="2.5"/>'
    + text(16, 22, "?", 17, DARK, "bold"), "Help button beside a text on a light panel.")
add("help_2.png", 32, 32, f'<circle cx="16" cy="16" r="15" fill="{GOLD}"/>' + text(16, 22, "?", 17, WHITE, "bold"),
    "Help button, hovered.")
add("help_1-3.png", 32, 32, f'<circle cx="16" cy="16" r="15" fill="{SELECTION}"/>' + text(16, 22, "?", 17, DARK, "bold"),
    "Help button, pressed or checked.")


def help_page(step, title, lines, drawing):
    steps = ["COMPENSATION", "THRESHOLDS", "RESULTS", "EXPORT"]
    tabs = "".join(
        f'<rect x="{30 + i * 208}" y="22" width="196" height="34" rx="17" fill="{THEME if i == step else GRAY}"/>'
        + text(128 + i * 208, 45, s, 14, WHITE if i == step else DARK, "bold") for i, s in enumerate(steps))
    body = "".join(text(40, 470 + i * 30, line, 17, TEXT, "normal", "start") for i, line in enumerate(lines))
    return (f'<rect width="883" height="627" fill="{WHITE}"/>' + tabs +
            text(40, 100, title, 26, DARK, "bold", "start") +
            f'<rect x="40" y="120" width="803" height="310" rx="10" fill="#f4f7fa" stroke="{GRAY}" stroke-width="2"/>'
            + drawing + body)


def screen_frame(x, y, w, h, label):
    return (f'<rect x="{x}" y="{y}" width="{w}" height="{h}" rx="6" fill="{WHITE}" stroke="{THEME}" stroke-width="2"/>'
            f'<rect x="{x}" y="{y}" width="{w}" height="26" rx="6" fill="{DARK}"/>' + text(x + 12, y + 18, label, 13, WHITE,
                                                                                         "bold", "start"))


def matrix(x, y):
    cells = ""
    for row in range(3):
        for col in range(3):
            value = "1.00" if row == col else f"0.0{(row * 3 + col) % 7 + 1}"
            cells += (f'<rect x="{x + col * 70}" y="{y + row * 40}" width="66" height="36" fill="{SELECTION if row == col else WHITE}" '
                      f'stroke="{GRAY}"/>' + text(x + col * 70 + 33, y + row * 40 + 24, value, 14, DARK))
    return cells


def dot_plot(x, y, w, h, threshold):
    """Positive droplets (blue) above the threshold line, negative ones (grey) in a band below."""
    positives = droplet_field(w - 20, threshold - 60, 60, 3, [DOT_BLUE], (2, 3), 0.85)
    negatives = droplet_field(w - 20, 50, 220, 8, [MID_GRAY], (2, 3), 0.8)
    return (f'<g transform="translate({x + 10},{y + 40})">{positives}</g>'
            f'<g transform="translate({x + 10},{y + threshold + 40})">{negatives}</g>'
            f'<line x1="{x + 10}" y1="{y + threshold + 20}" x2="{x + w - 10}" y2="{y + threshold + 20}" stroke="{RED}" stroke-width="3"/>')


add("help1.png", 883, 627, help_page(0, "Spillover compensation", [
    "Single-colour experiments and compensated data need no compensation.",
    "In SETUP, open the spillover compensation page: load a matrix or compute",
    "one from monocolour control chambers, then apply it to the experiment."],
    screen_frame(70, 140, 360, 270, "SETUP  -  Spillover compensation") + matrix(110, 200) +
    screen_frame(470, 140, 340, 270, "Experiment") + rosette(640, 270, 40) +
    text(640, 370, "Compensation is applied", 15, THEME, "bold")), "Help page: compensation.")
add("help2.png", 883, 627, help_page(1, "Thresholds", [
    "Check the automatic thresholds in the 1-D dot plot of ANALYZE DATA with",
    "all chambers selected (select one, then Ctrl+A). Change the thresholding",
    "type (lines or polygons) or its scope (all chambers or per chamber) if needed."],
    screen_frame(70, 140, 740, 270, "ANALYZE DATA  -  1D dot plot") + dot_plot(90, 160, 700, 240, 120)),
    "Help page: thresholds.")


def result_table(x, y):
    head = ["Chamber", "Population", "Positives", "Concentration (cp/\u00b5L)"]
    widths = [150, 150, 140, 250]
    cells = ""
    cx = x
    for w, label in zip(widths, head):
        cells += f'<rect x="{cx}" y="{y}" width="{w}" height="32" fill="{THEME}"/>' + text(cx + w / 2, y + 21, label, 13, WHITE, "bold")
        cx += w
    for row in range(5):
        cx = x
        values = [f"C1-A{row + 1}", "Blue+", str(1200 + row * 173), f"{54.2 + row * 7.9:.1f}"]
        for w, value in zip(widths, values):
            cells += (f'<rect x="{cx}" y="{y + 32 + row * 34}" width="{w}" height="34" fill="{WHITE if row % 2 else "#f2f2f2"}" '
                      f'stroke="{GRAY}"/>' + text(cx + w / 2, y + 55 + row * 34, value, 13, TEXT))
            cx += w
    return cells


add("help3.png", 883, 627, help_page(2, "Results", [
    "VIEW RESULTS shows the stock concentration with the dilution factor, or the",
    "concentration in the chamber when none applies. A button shows the 95 %",
    "confidence intervals; the advanced view adds the statistics of each population."],
    screen_frame(70, 140, 740, 270, "VIEW RESULTS") + result_table(95, 185)), "Help page: results.")
add("help4.png", 883, 627, help_page(3, "Export", [
    "In EXPORT choose CSV or Excel and the elements to export: experiment and",
    "chamber details, results per chamber and population, and additional files",
    "(compensation, zoning, quality control, droplet data, images and plots)."],
    screen_frame(70, 140, 740, 270, "EXPORT") + "".join(
        f'<rect x="110" y="{190 + i * 44}" width="22" height="22" rx="4" fill="{SELECTION if i != 2 else WHITE}" stroke="{THEME}" stroke-width="2"/>'
        + text(150, 207 + i * 44, label, 16, TEXT, "normal", "start")
        for i, label in enumerate(["Experiment details", "Chamber details", "Droplet-level data", "Results"])) +
    f'<rect x="560" y="320" width="200" height="56" rx="4" fill="{THEME}"/>' + text(660, 355, "EXPORT", 18, WHITE, "bold")),
    "Help page: export.")


def pointer(extra):
    return (f'<path d="M3 2 L3 25 L9 19 L13 29 L17 27 L13 18 L21 18 Z" fill="{WHITE}" stroke="{TEXT}" stroke-width="1.5" '
            f'stroke-linejoin="round"/>' + extra)


add("common_pointer_32.png", 32, 32, pointer(
    f'<rect x="18" y="3" width="12" height="9" rx="2" fill="{THEME}"/><circle cx="24" cy="7.5" r="2.5" fill="{WHITE}"/>'),
    "Pointer of the copy and save modes: an arrow with a camera.")
add("help_pointer_32.png", 32, 32, pointer(
    f'<circle cx="24" cy="9" r="7.5" fill="{THEME}"/>' + text(24, 13.5, "?", 12, WHITE, "bold")),
    "Pointer of the help mode: an arrow with a question mark.")


# ---------------------------------------------------------------- tool bar

def tool(body, hover):
    back = f'<rect x="1" y="1" width="30" height="30" rx="6" fill="{LIGHT_GOLD if hover else "none"}"/>'
    return back + body


def floppy(colour, label=""):
    body = (f'<path d="M6 5 H22 L27 10 V27 H6 Z" fill="{colour}"/><rect x="10" y="5" width="10" height="7" fill="{WHITE}"/>'
            f'<rect x="9" y="17" width="15" height="9" rx="1" fill="{WHITE}"/>')
    if label:
        body += text(16.5, 25, label, 8, colour, "bold")
    return body


for state, hover in (("normal", False), ("hover", True)):
    colour = DARK if hover else THEME
    add(f"tool_bar-save_{state}.png", 32, 32, tool(floppy(colour), hover), f"Tool bar: save as image ({state}).")
    add(f"tool_bar-save_vect_{state}.png", 32, 32, tool(floppy(colour, "SVG"), hover),
        f"Tool bar: save as vector image ({state}).")
    add(f"tool_bar-copy_screenshot_{state}.png", 32, 32, tool(
        f'<rect x="5" y="9" width="15" height="18" rx="2" fill="{WHITE}" stroke="{colour}" stroke-width="2"/>'
        f'<rect x="11" y="4" width="15" height="18" rx="2" fill="{colour}"/>'
        f'<rect x="14" y="9" width="9" height="7" rx="1.5" fill="{WHITE}"/><circle cx="18.5" cy="12.5" r="2" fill="{colour}"/>', hover),
        f"Tool bar: copy the plot to the clipboard ({state}).")
add("tool_bar-arrow_down_white.png", 16, 16,
    f'<path d="M3 6 L8 11 L13 6" fill="none" stroke="{WHITE}" stroke-width="2.4" stroke-linecap="round" stroke-linejoin="round"/>',
    "Tool bar: the white drop-down arrow.")


# ---------------------------------------------------------------- window buttons of the top bar

GLYPHS = {
    "close": f'<path d="M10 10 L22 22 M22 10 L10 22" stroke="{{c}}" stroke-width="2.6" stroke-linecap="round"/>',
    "minimize": f'<path d="M9 21 H23" stroke="{{c}}" stroke-width="2.6" stroke-linecap="round"/>',
    "maximize": f'<rect x="9" y="9" width="14" height="14" fill="none" stroke="{{c}}" stroke-width="2.4"/>',
    "unmaximize": f'<rect x="8" y="12" width="11" height="11" fill="none" stroke="{{c}}" stroke-width="2.2"/>'
                  f'<path d="M12 12 V8 H24 V20 H19" fill="none" stroke="{{c}}" stroke-width="2.2"/>',
    "resize": f'<path d="M10 22 L22 10 M16 22 L22 16 M21 22 L22 21" stroke="{{c}}" stroke-width="2.4" stroke-linecap="round"/>',
}
for glyph, drawing in GLYPHS.items():
    if glyph in ("minimize", "maximize", "unmaximize"):
        add(f"{glyph}.png", 32, 32, drawing.format(c=WHITE), f"Window button: {glyph}.")
    if glyph in ("close", "minimize", "resize"):
        hover_back = RED if glyph == "close" else THEME
        add(f"{glyph} 2.png", 32, 32, f'<rect x="1" y="1" width="30" height="30" rx="4" fill="{hover_back}"/>' +
            drawing.format(c=WHITE), f"Window button: {glyph}, hovered.")
        add(f"{glyph} 1-3.png", 32, 32, f'<rect x="1" y="1" width="30" height="30" rx="4" fill="{SELECTION}"/>' +
            drawing.format(c=DARK), f"Window button: {glyph}, pressed.")
add("Global_Minimize_1.png", 32, 32,
    f'<circle cx="16" cy="16" r="14" fill="{THEME}"/>' + GLYPHS["minimize"].format(c=WHITE), "Minimise a panel.")
add("Global_Expand.png", 32, 32,
    f'<path d="M5 12 V5 H12 M20 5 H27 V12 M27 20 V27 H20 M12 27 H5 V20" fill="none" stroke="{THEME}" stroke-width="2.8" '
    f'stroke-linecap="round" stroke-linejoin="round"/>', "Expand a panel.")


# ---------------------------------------------------------------- check boxes and radio buttons (60 x 20)

def switch(on, fill, knob, ring=None):
    x = 45 if on else 15
    border = ring or fill
    return (f'<rect x="1" y="1" width="58" height="18" rx="9" fill="{fill}" stroke="{border}" stroke-width="2"/>'
            f'<circle cx="{x}" cy="10" r="7" fill="{knob}"/>')


add("Global_Check_hover.png", 60, 20, switch(True, GOLD, WHITE), "Switch on, hovered.")
add("Global_Check_disable.png", 60, 20, switch(True, GRAY, MID_GRAY), "Switch on, disabled.")
add("Global_Uncheck_hover.png", 60, 20, switch(False, WHITE, GOLD, GOLD), "Switch off, hovered.")
add("Global_Check_unchecked_disable.png", 60, 20, switch(False, GRAY, WHITE, MID_GRAY), "Switch off, disabled.")
add("Global_Radio_Checked.png", 20, 20,
    f'<circle cx="10" cy="10" r="8.5" fill="{WHITE}" stroke="{THEME}" stroke-width="2"/><circle cx="10" cy="10" r="4.5" fill="{THEME}"/>',
    "Radio button, checked.")


# ---------------------------------------------------------------- list buttons (hovered 2, pressed 3)

LIST_GLYPHS = {
    "Plus": "M10 4 L10 16 M4 10 L16 10",
    "Minus": "M4 10 L16 10",
    "Up": "M4 13 L10 6 L16 13",
    "Down": "M4 7 L10 14 L16 7",
}
for name, path in LIST_GLYPHS.items():
    for state, back, ink in (("2", LIGHT_GOLD, THEME), ("3", THEME, WHITE)):
        add(f"List_{name}_{state}.png", 20, 20,
            f'<rect x="0.5" y="0.5" width="19" height="19" rx="4" fill="{back}"/>'
            f'<path d="{path}" fill="none" stroke="{ink}" stroke-width="2.6" stroke-linecap="round" stroke-linejoin="round"/>',
            f"List button {name.lower()}, {'hovered' if state == '2' else 'pressed'}.")
add("plus.png", 20, 20, f'<circle cx="10" cy="10" r="9" fill="{THEME}"/><path d="M10 5 V15 M5 10 H15" stroke="{WHITE}" '
    f'stroke-width="2.4" stroke-linecap="round"/>', "Plus in a disc.")
add("moins.png", 20, 20, f'<circle cx="10" cy="10" r="9" fill="{THEME}"/><path d="M5 10 H15" stroke="{WHITE}" '
    f'stroke-width="2.4" stroke-linecap="round"/>', "Minus in a disc.")


def chevron(path, colour, back=None):
    base = f'<circle cx="16" cy="16" r="15" fill="{back}"/>' if back else ""
    return base + (f'<path d="{path}" fill="none" stroke="{colour}" stroke-width="3.2" stroke-linecap="round" '
                   f'stroke-linejoin="round"/>')


add("Next_1.png", 32, 32, chevron("M13 8 L21 16 L13 24", THEME), "Next.")
add("Next_2.png", 32, 32, chevron("M13 8 L21 16 L13 24", WHITE, THEME), "Next, hovered.")
add("Previous_1.png", 32, 32, chevron("M19 8 L11 16 L19 24", THEME), "Previous.")
add("Previous_2.png", 32, 32, chevron("M19 8 L11 16 L19 24", WHITE, THEME), "Previous, hovered.")
add("arrow_right.png", 16, 16, f'<path d="M5 2 L11 8 L5 14" fill="none" stroke="{THEME}" stroke-width="2.2" '
    f'stroke-linecap="round" stroke-linejoin="round"/>', "Collapsed group.")
add("fleche-bas.png", 16, 16, f'<path d="M2 5 H14 L8 12 Z" fill="{DARK}"/>', "Down arrow.")
add("fleche-haut.png", 16, 16, f'<path d="M2 11 H14 L8 4 Z" fill="{DARK}"/>', "Up arrow.")


# ---------------------------------------------------------------- marks, dots and flags

for colour, value in (("Blue", DOT_BLUE), ("Green", DOT_GREEN), ("Red", DOT_RED)):
    add(f"Global_{colour}_Dot.png", 16, 16, f'<circle cx="8" cy="8" r="6.5" fill="{value}"/>', f"{colour} channel dot.")
add("Verif_green_check.png", 24, 24, f'<circle cx="12" cy="12" r="11" fill="{DOT_GREEN}"/><path d="M6.5 12.5 L10.5 16.5 L17.5 8" '
    f'fill="none" stroke="{WHITE}" stroke-width="2.8" stroke-linecap="round" stroke-linejoin="round"/>', "Check passed.")
add("Verif_red_cross.png", 24, 24, f'<circle cx="12" cy="12" r="11" fill="{DOT_RED}"/><path d="M8 8 L16 16 M16 8 L8 16" '
    f'stroke="{WHITE}" stroke-width="2.8" stroke-linecap="round"/>', "Check failed.")
add("Annotation_green_cross.png", 16, 16, f'<path d="M3 3 L13 13 M13 3 L3 13" stroke="{DOT_GREEN}" stroke-width="3" '
    f'stroke-linecap="round"/>', "Annotation: green cross.")
add("Annotation_red_cross.png", 16, 16, f'<path d="M3 3 L13 13 M13 3 L3 13" stroke="{DOT_RED}" stroke-width="3" '
    f'stroke-linecap="round"/>', "Annotation: red cross.")
add("Annotation_circle_and_cross.png", 16, 16, f'<circle cx="8" cy="8" r="6.5" fill="none" stroke="{DARK}" stroke-width="1.8"/>'
    f'<path d="M5 5 L11 11 M11 5 L5 11" stroke="{DOT_RED}" stroke-width="2" stroke-linecap="round"/>',
    "Annotation: circle and cross.")
add("flag_overlay_excluded.png", 32, 32, f'<circle cx="23" cy="23" r="8" fill="{WHITE}" stroke="{DOT_RED}" stroke-width="2.5"/>'
    f'<path d="M17.5 28.5 L28.5 17.5" stroke="{DOT_RED}" stroke-width="2.5"/>', "Overlay of an excluded chamber's flag.")
add("signed_experiment.png", 32, 32, f'<circle cx="16" cy="13" r="10" fill="{GOLD}"/><circle cx="16" cy="13" r="6.5" fill="none" '
    f'stroke="{WHITE}" stroke-width="1.6"/><path d="M10 21 L7 30 L12 27.5 L14.5 31 L16 23 M22 21 L25 30 L20 27.5 L17.5 31 L16 23" '
    f'fill="{GOLD}"/>', "The experiment is signed (a seal).")
add("specific_negatives.png", 32, 32, '<g transform="translate(2,2)">' + droplet_field(28, 28, 18, 9, [MID_GRAY], (2, 3), 0.9) + '</g>' +
    f'<circle cx="22" cy="22" r="7" fill="{DOT_BLUE}"/><path d="M18.5 22 H25.5" stroke="{WHITE}" stroke-width="2.2"/>',
    "Specific negatives.")


# ---------------------------------------------------------------- analysis and experiment tools

def gear(cx, cy, r, colour):
    teeth = ""
    for i in range(8):
        a = i * math.pi / 4
        x, y = cx + math.cos(a) * r, cy + math.sin(a) * r
        teeth += f'<circle cx="{x:.1f}" cy="{y:.1f}" r="{r * 0.28:.1f}" fill="{colour}"/>'
    return teeth + f'<circle cx="{cx}" cy="{cy}" r="{r * 0.85:.1f}" fill="{colour}"/><circle cx="{cx}" cy="{cy}" r="{r * 0.35:.1f}" fill="{WHITE}"/>'


add("parameters.png", 32, 32, gear(16, 16, 11, THEME), "Parameters (a gear).")
add("3D_Parameters.png", 32, 32, gear(16, 16, 11, DARK), "3-D view parameters.")
add("Global_Compensation.png", 32, 32, "".join(
    f'<rect x="{3 + c * 9}" y="{3 + r * 9}" width="8" height="8" rx="1.5" fill="{THEME if r == c else SELECTION}"/>'
    for r in range(3) for c in range(3)), "Compensation is applied (a matrix).")
add("Global_Population_Selection.png", 32, 32,
    droplet_field(28, 28, 24, 4, [MID_GRAY], (1, 2), 0.9) +
    f'<path d="M6 20 L10 7 L22 5 L27 15 L20 26 Z" fill="{SELECTION}" fill-opacity="0.4" stroke="{THEME}" stroke-width="2" '
    f'stroke-dasharray="3 2"/>', "Select a population (a lasso).")
add("Global_Save_1.png", 32, 32, floppy(THEME), "Save.")
add("Global_Save_3.png", 32, 32, f'<rect x="1" y="1" width="30" height="30" rx="5" fill="{THEME}"/>'
    f'<path d="M6 5 H22 L27 10 V27 H6 Z" fill="{WHITE}"/><rect x="10" y="5" width="10" height="7" fill="{THEME}"/>'
    f'<rect x="9" y="17" width="15" height="9" rx="1" fill="{THEME}"/>', "Save, pressed.")
add("save.png", 32, 32, floppy(DARK), "Save (dark).")
add("save_disk.png", 32, 32, floppy(GOLD), "Save to disk.")
add("Global_Simplex.png", 32, 32, f'<circle cx="16" cy="16" r="10" fill="{DOT_BLUE}"/>', "Simplex assay.")
add("Global_Duplex.png", 32, 32, f'<g fill-opacity="0.85"><circle cx="11" cy="16" r="9" fill="{DOT_BLUE}"/>'
    f'<circle cx="21" cy="16" r="9" fill="{DOT_GREEN}"/></g>', "Duplex assay.")
add("Global_Triplex.png", 32, 32, rosette(16, 16, 8, (DOT_BLUE, DOT_GREEN, DOT_RED), hole=False), "Triplex assay.")
add("pool_chambers.png", 32, 32, f'<rect x="3" y="6" width="10" height="10" rx="2" fill="{SELECTION}"/><rect x="3" y="18" width="10" '
    f'height="10" rx="2" fill="{SELECTION}"/><path d="M14 11 L19 17 L14 23" fill="none" stroke="{THEME}" stroke-width="2"/>'
    f'<rect x="19" y="10" width="11" height="14" rx="2" fill="{THEME}"/>', "Pool chambers.")
add("unpool_chambers.png", 32, 32, f'<rect x="2" y="10" width="11" height="14" rx="2" fill="{THEME}"/>'
    f'<path d="M13 17 L18 11 M13 17 L18 23" fill="none" stroke="{THEME}" stroke-width="2"/><rect x="19" y="6" width="10" '
    f'height="10" rx="2" fill="{SELECTION}"/><rect x="19" y="18" width="10" height="10" rx="2" fill="{SELECTION}"/>',
    "Unpool chambers.")
add("forest_loop.png", 32, 32, f'<path d="M24 10 A10 10 0 1 0 26 18" fill="none" stroke="{DOT_GREEN}" stroke-width="3" '
    f'stroke-linecap="round"/><path d="M20 9 L25 10 L24 4" fill="none" stroke="{DOT_GREEN}" stroke-width="3" '
    f'stroke-linecap="round" stroke-linejoin="round"/>', "Repeat (a loop).")


def eye(open_eye):
    body = (f'<path d="M2 16 C8 7 24 7 30 16 C24 25 8 25 2 16 Z" fill="{WHITE}" stroke="{THEME}" stroke-width="2.2"/>'
            f'<circle cx="16" cy="16" r="5" fill="{THEME}"/>')
    if not open_eye:
        body += f'<path d="M5 27 L27 5" stroke="{MID_GRAY}" stroke-width="2.6" stroke-linecap="round"/>'
    return body


add("Visibily_on.png", 32, 32, eye(True), "Visible.")
add("Visibily_off.png", 32, 32, eye(False), "Hidden.")

for name, colour in (("Tab_Active", WHITE), ("Tab_Hover", "#f0f0f0"), ("Tab_Inactive", "#e1e1e1")):
    border = GRAY if name == "Tab_Active" else "#dcdcdc"
    add(f"{name}.png", 120, 36, f'<rect x="1" y="1" width="118" height="34" rx="12" fill="{colour}" stroke="{border}" '
        f'stroke-width="2"/>' + (f'<rect x="30" y="30" width="60" height="3" rx="1.5" fill="{THEME}"/>' if name == "Tab_Active" else ""),
        f"Tab background ({name.split('_')[1].lower()}).")


# ---------------------------------------------------------------- legends of the uncertainty curves

def legend(body):
    return f'<rect width="40" height="16" fill="none"/>' + body


add("legend_u_curve.png", 40, 16, legend(f'<path d="M2 12 C12 2 28 2 38 12" fill="none" stroke="{THEME}" stroke-width="2.5"/>'),
    "Legend: uncertainty curve.")
add("legend_u_curve_chamber.png", 40, 16, legend(f'<path d="M2 12 C12 2 28 2 38 12" fill="none" stroke="{GOLD}" '
    f'stroke-width="2.5" stroke-dasharray="4 2"/>'), "Legend: uncertainty curve of the chamber.")
add("legend_u_curve_min.png", 40, 16, legend(f'<path d="M2 12 C12 2 28 2 38 12" fill="none" stroke="{SELECTION}" '
    f'stroke-width="2"/><circle cx="20" cy="4.5" r="3" fill="{DOT_RED}"/>'), "Legend: minimum of the curve.")
add("legend_u_lod.png", 40, 16, legend(f'<path d="M20 1 V15" stroke="{DOT_RED}" stroke-width="2.5" stroke-dasharray="3 2"/>'),
    "Legend: limit of detection.")


# ---------------------------------------------------------------- rosettes of the 1-D and 2-D plots

for colour, value in (("blue", DOT_BLUE), ("green", DOT_GREEN), ("red", DOT_RED)):
    add(f"Rosaces_1D_{colour}.png", 32, 32, f'<circle cx="16" cy="16" r="11" fill="{value}" fill-opacity="0.9"/>'
        f'<circle cx="16" cy="16" r="4" fill="{WHITE}"/>', f"Mark of a 1-D plot of the {colour} channel.")
for first, second in (("blue", "green"), ("blue", "red"), ("red", "green")):
    values = {"blue": DOT_BLUE, "green": DOT_GREEN, "red": DOT_RED}
    add(f"Rosaces_2D_{first}_{second}.png", 32, 32, f'<g fill-opacity="0.85"><circle cx="11" cy="16" r="9" fill="{values[first]}"/>'
        f'<circle cx="21" cy="16" r="9" fill="{values[second]}"/></g><circle cx="16" cy="16" r="3" fill="{WHITE}"/>',
        f"Mark of a 2-D plot of the {first} and {second} channels.")


# ---------------------------------------------------------------- 3-D view

def axes(labels, colour=DARK):
    x_label, y_label = labels
    return (f'<path d="M7 26 H28 M7 26 V4" stroke="{colour}" stroke-width="2.2" stroke-linecap="round"/>'
            f'<path d="M25 23 L28 26 L25 29 M4 7 L7 4 L10 7" fill="none" stroke="{colour}" stroke-width="1.8"/>'
            + text(24, 20, x_label, 9, colour, "bold") + text(14, 10, y_label, 9, colour, "bold"))


add("3D_XZ.png", 32, 32, axes(("X", "Z")), "3-D view: look along Y.")
add("3D_YX.png", 32, 32, axes(("Y", "X")), "3-D view: look along Z.")
add("3D_YZ.png", 32, 32, axes(("Y", "Z")), "3-D view: look along X.")
CUBE = (f'<path d="M8 11 L18 6 L28 11 L28 23 L18 28 L8 23 Z" fill="{SELECTION}" stroke="{DARK}" stroke-width="1.8" '
        f'stroke-linejoin="round"/><path d="M8 11 L18 16 L28 11 M18 16 V28" fill="none" stroke="{DARK}" stroke-width="1.8"/>')
add("3D_Isometric_1.png", 32, 32, CUBE, "3-D view: isometric projection.")
add("3D_Perspective_1.png", 32, 32, f'<path d="M4 9 L16 4 L28 9 L25 25 L16 29 L7 25 Z" fill="{SELECTION}" stroke="{DARK}" '
    f'stroke-width="1.8" stroke-linejoin="round"/><path d="M4 9 L16 14 L28 9 M16 14 V29" fill="none" stroke="{DARK}" '
    f'stroke-width="1.8"/>', "3-D view: perspective projection.")
add("3D_ResetView_1.png", 32, 32, f'<path d="M8 10 A10 10 0 1 1 6 18" fill="none" stroke="{THEME}" stroke-width="3" '
    f'stroke-linecap="round"/><path d="M4 5 L8 10 L13 7" fill="none" stroke="{THEME}" stroke-width="3" '
    f'stroke-linecap="round" stroke-linejoin="round"/>', "3-D view: reset the view.")
GRID = "".join(f'<path d="M{4 + i * 8} 4 V28 M4 {4 + i * 8} H28" stroke="{THEME}" stroke-width="1.6"/>' for i in range(4))
add("3D_Grid_1.png", 32, 32, GRID, "3-D view: show the grid.")
add("3D_NoGrid_1.png", 32, 32, GRID.replace(THEME, MID_GRAY) + f'<path d="M3 29 L29 3" stroke="{DOT_RED}" stroke-width="2.6"/>',
    "3-D view: hide the grid.")
add("3D_Numbers_1.png", 32, 32, text(16, 21, "123", 13, THEME, "bold"), "3-D view: show the axis numbers.")
add("3D_NoNumbers_1.png", 32, 32, text(16, 21, "123", 13, MID_GRAY, "bold") +
    f'<path d="M3 29 L29 3" stroke="{DOT_RED}" stroke-width="2.6"/>', "3-D view: hide the axis numbers.")
add("3D_Black_1.png", 32, 32, f'<rect x="3" y="3" width="26" height="26" rx="4" fill="#000000"/>' + axes(("", ""), WHITE),
    "3-D view: black background.")
add("3D_White_1.png", 32, 32, f'<rect x="3" y="3" width="26" height="26" rx="4" fill="{WHITE}" stroke="{DARK}" '
    f'stroke-width="1.5"/>' + axes(("", ""), DARK), "3-D view: white background.")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--render", help="the picture renderer that writes the PNG pictures")
    args = parser.parse_args()

    OUT.mkdir(parents=True, exist_ok=True)
    (OUT / "png").mkdir(exist_ok=True)
    for old in OUT.glob("*.svg"):
        old.unlink()
    files = {}
    for index, (name, drawing) in enumerate(sorted(PICTURES.items())):
        stem = name[:-4].replace(" ", "_")
        path = OUT / f"{stem}.svg"
        path.write_text(drawing, encoding="utf-8")
        files[name] = f"images/gui/{stem}.svg"
        if name in PNG_PICTURES:
            png = OUT / "png" / name
            if args.render:
                subprocess.run([args.render, str(path), str(png)], check=True)
            if not png.exists():
                raise SystemExit(f"{png} is missing: run again with --render")
            files[name] = f"images/gui/png/{name}"

    lines = ['<!DOCTYPE RCC>', '<RCC version="1.0">',
             '  <!-- The pictures of the shell and its screens, drawn for this project by',
             '       resources/tools/make_pictures.py; each is served under the name the code uses. -->',
             '  <qresource prefix="/images">']
    lines += [f'    <file alias="{name}">{path}</file>' for name, path in sorted(files.items())]
    lines += ['  </qresource>', '</RCC>', '']
    QRC.write_text("\n".join(lines), encoding="utf-8")
    print(f"{len(files)} pictures written")


if __name__ == "__main__":
    main()
