#!/usr/bin/env python3
"""Charts and a page for a sweep of `ironkeep simulate`, or for two sweeps over each other.

    plot.py sweep DIR              DIR/charts/*.png and DIR/index.html from DIR/summary.json and DIR/runs/*.csv
    plot.py compare DIR_A DIR_B OUT  the same charts with both sweeps drawn over each other, into OUT

`ironkeep simulate` calls it; it can be run again by hand on a finished folder. It needs matplotlib
(Debian: python3-matplotlib); without it the script exits with code 3 and the command says the charts were
skipped. Curves are the median over the seeds with the band from the 10th to the 90th percentile.
"""
import csv
import html
import json
import math
import os
import sys

NO_PLOTTER = 3

try:
    import matplotlib

    matplotlib.use("Agg")
    import matplotlib.pyplot as plt
    import numpy as np
except ImportError as e:  # the command prints the one line that says so
    print(f"plot.py: {e}", file=sys.stderr)
    sys.exit(NO_PLOTTER)

COLOURS = ["#1f6fb4", "#d9622b", "#2e9a4a", "#8a4fb5", "#b5332e", "#6b6b6b"]
SWEEP_COLOURS = ["#1f6fb4", "#d9622b"]


def read_sweep(folder):
    """The summary and the timelines of a sweep: (summary, columns, array [seed, second, column])."""
    with open(os.path.join(folder, "summary.json"), encoding="utf-8") as f:
        summary = json.load(f)
    tables = []
    columns = None
    for run in summary["runs"]:
        with open(os.path.join(folder, run["timeline"]), newline="", encoding="utf-8") as f:
            rows = list(csv.reader(f))
        columns = rows[0]
        tables.append(np.array([[int(v) for v in row] for row in rows[1:]], dtype=float))
    if not tables:
        raise SystemExit(f"plot.py: {folder} holds no runs")
    length = min(len(t) for t in tables)
    data = np.stack([t[:length] for t in tables])
    return summary, columns, data


def band(axis, minutes, values, colour, label):
    """Median over the seeds with the 10-90 % band."""
    low, mid, high = np.percentile(values, [10, 50, 90], axis=0)
    axis.fill_between(minutes, low, high, color=colour, alpha=0.22, linewidth=0)
    axis.plot(minutes, mid, color=colour, linewidth=1.8, label=label)


def smoothed(values, window):
    """The trailing mean over `window` seconds of every seed's curve (the first seconds over what there is)."""
    if window <= 1:
        return values
    total = np.cumsum(values, axis=1)
    out = np.empty_like(values)
    out[:, :window] = total[:, :window] / np.arange(1, window + 1)
    out[:, window:] = (total[:, window:] - total[:, :-window]) / window
    return out


def tower_columns(columns):
    return [c for c in columns if c.startswith("top_")]


def style(axis, title, ylabel):
    axis.set_title(title, fontsize=11, loc="left")
    axis.set_ylabel(ylabel)
    axis.grid(True, color="#dddddd", linewidth=0.6)
    axis.set_xlim(left=0)
    axis.set_ylim(bottom=0)


def average_window(sweeps):
    """Seconds to average a quick-changing count over: a sixtieth of the run (30 s in a 30-minute run)."""
    return max(1, int(round(sweeps[0][1][2].shape[1] / 60)))


def chart_economy(sweeps, path):
    fig, axes = plt.subplots(2, 1, figsize=(9, 6.4), sharex=True)
    # Iron fills and empties with every cart load: it is averaged like the enemies on the tops.
    window = average_window(sweeps)
    for i, (name, (summary, columns, data)) in enumerate(sweeps):
        minutes = data[0, :, columns.index("second")] / 60.0
        colour = SWEEP_COLOURS[i] if len(sweeps) > 1 else COLOURS[0]
        band(axes[0], minutes, data[:, :, columns.index("money")], colour, name)
        band(axes[1], minutes, smoothed(data[:, :, columns.index("iron")], window),
             colour if len(sweeps) > 1 else COLOURS[1], name)
    average = f", {window} s average" if window > 1 else ""
    style(axes[0], "Money held (median, 10-90 % of seeds)", "money")
    style(axes[1], f"Iron held (median, 10-90 % of seeds{average})", "iron")
    axes[1].set_xlabel("game minutes")
    if len(sweeps) > 1:
        axes[0].legend(loc="upper left")
    fig.tight_layout()
    fig.savefig(path, dpi=100)
    plt.close(fig)


def chart_combat(sweeps, path):
    fig, axes = plt.subplots(2, 1, figsize=(9, 6.4), sharex=True)
    # Enemies come and go within seconds: the count on a top is averaged.
    window = average_window(sweeps)
    for i, (name, (summary, columns, data)) in enumerate(sweeps):
        minutes = data[0, :, columns.index("second")] / 60.0
        colour = SWEEP_COLOURS[i] if len(sweeps) > 1 else COLOURS[0]
        band(axes[0], minutes, data[:, :, columns.index("kills")], colour, name)
        for t, column in enumerate(tower_columns(columns)):
            label = column[4:] if len(sweeps) == 1 else f"{name}: {column[4:]}"
            tower_colour = COLOURS[t % len(COLOURS)] if len(sweeps) == 1 else colour
            values = smoothed(data[:, :, columns.index(column)], window)
            low, mid, high = np.percentile(values, [10, 50, 90], axis=0)
            axes[1].fill_between(minutes, low, high, color=tower_colour, alpha=0.15, linewidth=0)
            axes[1].plot(minutes, mid, color=tower_colour, linewidth=1.4,
                         linestyle=["-", "--", ":"][t % 3] if len(sweeps) > 1 else "-", label=label)
    style(axes[0], "Enemies killed (median, 10-90 % of seeds)", "kills")
    average = f", {window} s average" if window > 1 else ""
    style(axes[1], f"Enemies on each tower's top (median, 10-90 % of seeds{average})", "enemies")
    axes[1].set_xlabel("game minutes")
    axes[1].legend(loc="upper left", fontsize=8, ncol=3)
    if len(sweeps) > 1:
        axes[0].legend(loc="upper left")
    fig.tight_layout()
    fig.savefig(path, dpi=100)
    plt.close(fig)


def milestone_times(summary):
    """Per milestone: (key, label, [minutes of the seeds that reached it], reached, of)."""
    out = []
    for m in summary["milestones"]:
        times = [v / 60.0 for v in m["seeds"].values() if v is not None]
        out.append((m["key"], m["label"], times, m["reached"], m["of"]))
    return out


def chart_milestones(sweeps, path):
    keys = []
    labels = {}
    for _, (summary, _, _) in sweeps:
        for key, label, _, _, _ in milestone_times(summary):
            if key not in labels:
                keys.append(key)
                labels[key] = label
    count = len(sweeps)
    fig, axis = plt.subplots(figsize=(9, 0.55 * len(keys) * count + 1.6))
    height = 0.7 / count
    for i, (name, (summary, _, _)) in enumerate(sweeps):
        by_key = {k: (t, r, o) for k, _, t, r, o in milestone_times(summary)}
        positions, data = [], []
        for row, key in enumerate(keys):
            times, reached, of = by_key.get(key, ([], 0, 0))
            y = len(keys) - 1 - row + (count - 1 - i - (count - 1) / 2) * height
            if times:
                positions.append(y)
                data.append(times)
            note = f"{reached}/{of}" if of else "-"
            axis.annotate(note, xy=(1.0, y), xycoords=("axes fraction", "data"), xytext=(4, 0),
                          textcoords="offset points", va="center", fontsize=8,
                          color=SWEEP_COLOURS[i] if count > 1 else "#444444")
        if data:
            colour = SWEEP_COLOURS[i] if count > 1 else COLOURS[0]
            parts = axis.boxplot(data, positions=positions, vert=False, widths=height * 0.85, patch_artist=True,
                                 manage_ticks=False, whis=(10, 90), flierprops={"markersize": 3})
            for box in parts["boxes"]:
                box.set_facecolor(colour)
                box.set_alpha(0.45)
            for median in parts["medians"]:
                median.set_color("#111111")
        if count > 1:
            axis.plot([], [], color=SWEEP_COLOURS[i], linewidth=6, alpha=0.45, label=name)
    axis.set_yticks(range(len(keys)))
    axis.set_yticklabels([labels[k] for k in reversed(keys)])
    axis.set_xlabel("game minutes (box: quartiles, whiskers: 10-90 %; right: seeds that reached it)")
    axis.set_title("Milestone times over the seeds", fontsize=11, loc="left")
    axis.grid(True, axis="x", color="#dddddd", linewidth=0.6)
    axis.set_xlim(left=0)
    if count > 1:
        axis.legend(loc="lower right", fontsize=8)
    fig.tight_layout()
    fig.savefig(path, dpi=100)
    plt.close(fig)


def clock(seconds):
    if seconds is None:
        return "&ndash;"
    s = int(math.floor(seconds + 0.5))  # halves up, as the command's table rounds
    return f"{s // 60}:{s % 60:02d}"


def milestone_rows(summary):
    rows = []
    for m in summary["milestones"]:
        rows.append([html.escape(m["label"]), clock(m["median"]), clock(m["p10"]), clock(m["p90"]), clock(m["min"]),
                     clock(m["max"]), f'{m["reached"]}/{m["of"]}'])
    return rows


def table(header, rows):
    head = "".join(f"<th>{h}</th>" for h in header)
    body = "".join("<tr>" + "".join(f"<td>{c}</td>" for c in row) + "</tr>" for row in rows)
    return f"<table><tr>{head}</tr>{body}</table>"


def overrides_text(summary):
    sets = summary.get("overrides") or []
    if not sets:
        return "<p>Designer values as shipped (no <code>--set</code>).</p>"
    items = "".join(f"<li><code>{html.escape(s['set'])}</code> ({html.escape(s['file'])}: "
                    f"{html.escape(s['field'])})</li>" for s in sets)
    return f"<p>Changed for this sweep:</p><ul>{items}</ul>"


PAGE = """<!doctype html>
<html><head><meta charset="utf-8"><title>{title}</title>
<style>
body {{ font-family: sans-serif; margin: 1.5em; color: #222; max-width: 960px; }}
table {{ border-collapse: collapse; margin: 0.5em 0 1.5em; font-size: 0.9em; }}
td, th {{ border: 1px solid #ccc; padding: 0.25em 0.6em; text-align: right; }}
td:first-child, th:first-child {{ text-align: left; }}
img {{ max-width: 100%; display: block; margin: 0.5em 0 1.5em; }}
</style></head><body>
<h1>{title}</h1>
{body}
</body></html>
"""


def write_sweep(folder):
    sweep = read_sweep(folder)
    summary = sweep[0]
    charts = os.path.join(folder, "charts")
    os.makedirs(charts, exist_ok=True)
    name = os.path.basename(os.path.normpath(folder))
    chart_economy([(name, sweep)], os.path.join(charts, "money_iron.png"))
    chart_combat([(name, sweep)], os.path.join(charts, "kills_enemies.png"))
    chart_milestones([(name, sweep)], os.path.join(charts, "milestones.png"))
    seeds = [r["seed"] for r in summary["runs"]]
    per_seed = []
    for m in summary["milestones"]:
        per_seed.append([html.escape(m["label"])] + [clock(m["seeds"][str(s)]) for s in seeds])
    body = (f"<p>{len(seeds)} seeds, {summary['minutes']:g} game minutes each, level 1 played by the robot. "
            f"Times are game minutes:seconds.</p>" + overrides_text(summary) +
            "<h2>Milestones</h2>" +
            table(["milestone", "median", "10 %", "90 %", "first", "last", "reached"], milestone_rows(summary)) +
            '<img src="charts/milestones.png" alt="Milestone times as box plots">'
            '<h2>Economy</h2><img src="charts/money_iron.png" alt="Money and iron over time">'
            '<h2>Combat</h2><img src="charts/kills_enemies.png" alt="Kills and enemies on the tower tops">'
            "<h2>Milestones per seed</h2>" + table(["milestone"] + [f"seed {s}" for s in seeds], per_seed))
    with open(os.path.join(folder, "index.html"), "w", encoding="utf-8") as f:
        f.write(PAGE.format(title=f"Sweep {html.escape(name)}", body=body))


def write_compare(folder_a, folder_b, out):
    a = read_sweep(folder_a)
    b = read_sweep(folder_b)
    name_a = os.path.basename(os.path.normpath(folder_a))
    name_b = os.path.basename(os.path.normpath(folder_b))
    if name_a == name_b:
        name_a, name_b = "A: " + name_a, "B: " + name_b
    sweeps = [(name_a, a), (name_b, b)]
    charts = os.path.join(out, "charts")
    os.makedirs(charts, exist_ok=True)
    chart_economy(sweeps, os.path.join(charts, "money_iron.png"))
    chart_combat(sweeps, os.path.join(charts, "kills_enemies.png"))
    chart_milestones(sweeps, os.path.join(charts, "milestones.png"))
    by_key_b = {m["key"]: m for m in b[0]["milestones"]}
    rows = []
    seen = set()
    for m in a[0]["milestones"] + b[0]["milestones"]:
        if m["key"] in seen:
            continue
        seen.add(m["key"])
        ma = next((x for x in a[0]["milestones"] if x["key"] == m["key"]), None)
        mb = by_key_b.get(m["key"])
        change = "&ndash;"
        if ma and mb and ma["median"] is not None and mb["median"] is not None:
            d = mb["median"] - ma["median"]
            change = f"{'+' if d > 0 else ''}{d:.0f} s"
        cell = lambda x: f"{clock(x['median'])} ({clock(x['p10'])}&ndash;{clock(x['p90'])}) {x['reached']}/{x['of']}" \
            if x else "&ndash;"
        rows.append([html.escape(m["label"]), cell(ma), cell(mb), change])
    body = (f"<h2>{html.escape(name_a)}</h2>" + overrides_text(a[0]) + f"<h2>{html.escape(name_b)}</h2>" +
            overrides_text(b[0]) + "<h2>Milestones (median, 10&ndash;90 %, reached)</h2>" +
            table(["milestone", html.escape(name_a), html.escape(name_b), "change of the median"], rows) +
            '<img src="charts/milestones.png" alt="Milestone times of both sweeps">'
            '<img src="charts/money_iron.png" alt="Money and iron of both sweeps">'
            '<img src="charts/kills_enemies.png" alt="Kills and enemies on the tops of both sweeps">')
    with open(os.path.join(out, "index.html"), "w", encoding="utf-8") as f:
        f.write(PAGE.format(title=f"{html.escape(name_a)} against {html.escape(name_b)}", body=body))


def main(argv):
    if len(argv) == 3 and argv[1] == "sweep":
        write_sweep(argv[2])
    elif len(argv) == 5 and argv[1] == "compare":
        write_compare(argv[2], argv[3], argv[4])
    else:
        print(__doc__, file=sys.stderr)
        return 2
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
