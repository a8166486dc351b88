#!/usr/bin/env python3
"""Checks that the layers link downwards only and that no test links a layer above the one it
tests: a unit test links the core alone, a GUI test under tests/gui/<layer>/ nothing above
<layer>. Reads the build's link graph (cmake --graphviz) and its tests (ctest --show-only).
usage: scripts/layers.py [build dir]"""
import json
import os
import re
import subprocess
import sys
import tempfile

LAYERS = ["core", "skin", "web", "windows", "app"]
RANK = {"launcher_" + name: rank for rank, name in enumerate(LAYERS)}


def link_graph(build):
    with tempfile.TemporaryDirectory() as folder:
        dot = os.path.join(folder, "deps.dot")
        subprocess.run(["cmake", "--graphviz=" + dot, build], cwd=folder, check=True,
                       stdout=subprocess.DEVNULL)
        text = open(dot, encoding="utf-8").read()
    nodes = re.findall(r'"(node\d+)" \[ label = "([^"]+)", shape = (\w+)', text)
    names = {node: label.split("\\n")[0] for node, label, _ in nodes}
    programs = {names[node] for node, _, shape in nodes if shape == "egg"}
    edges = {}
    for source, target in re.findall(r'"(node\d+)" -> "(node\d+)"', text):
        # A program another target depends on is built first, not linked.
        if names[target] not in programs:
            edges.setdefault(names[source], set()).add(names[target])
    return edges


def reached(edges, start):
    seen, todo = set(), [start]
    while todo:
        for target in edges.get(todo.pop(), ()):
            if target not in seen:
                seen.add(target)
                todo.append(target)
    return seen


def top_layer(edges, target):
    ranks = [RANK[name] for name in reached(edges, target) if name in RANK]
    return max(ranks) if ranks else -1


def tests(build):
    listing = json.loads(subprocess.run(["ctest", "--test-dir", build, "--show-only=json-v1"],
                                        check=True, capture_output=True, text=True).stdout)
    for test in listing.get("tests", []):
        labels = set()
        for prop in test.get("properties", []):
            if prop["name"] == "LABELS":
                labels.update(prop["value"])
        for arg in test.get("command", []):
            if arg.startswith(build + os.sep):
                yield test["name"], os.path.basename(arg), labels


def main():
    build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build")
    source = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    edges = link_graph(build)
    faults = []
    for library, rank in RANK.items():
        for target in edges.get(library, ()):
            if target in RANK and RANK[target] >= rank:
                faults.append(f"{library} links {target}, a layer not below it")
    gui_layer = {}
    for layer in LAYERS[1:]:
        for root, _, files in os.walk(os.path.join(source, "tests", "gui", layer)):
            for name in files:
                if name == "CMakeLists.txt":
                    text = open(os.path.join(root, name), encoding="utf-8").read()
                    for target in re.findall(r"\(\s*([A-Za-z0-9_]+)", text):
                        gui_layer[target] = LAYERS.index(layer)
    checked = 0
    for test, target, labels in tests(build):
        if target not in edges:
            continue
        top = top_layer(edges, target)
        if "unit" in labels and top > 0:
            faults.append(f"{test} (unit) links {LAYERS[top]}")
        if target in gui_layer and top > gui_layer[target]:
            faults.append(f"{test} tests {LAYERS[gui_layer[target]]} but links {LAYERS[top]}")
        checked += 1
    for fault in faults:
        print("layers:", fault, file=sys.stderr)
    print(f"layers: {len(RANK)} libraries and {checked} tests checked, {len(faults)} faults")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
