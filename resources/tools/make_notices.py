#!/usr/bin/env python3
"""Writes resources/text/notices.html, the licence notices of the about page.

The libraries named are those the programs of the build link: the link lines of every
program outside tests/, bench/ and fuzz/ in <build>/build.ninja, each shared library traced
to its Debian package, plus the header-only libraries compiled in. Copyright lines and licence
texts come from the Debian copyright files of those packages and from
/usr/share/common-licenses, so the page says what the packages in use say. A linked package
that LIBRARIES does not know stops the script, so that no library goes unnamed. Run it again
after a library is added or upgraded:

    python3 resources/tools/make_notices.py build
"""

import html
import os
import pathlib
import re
import subprocess
import sys

DOC = pathlib.Path("/usr/share/doc")
COMMON = pathlib.Path("/usr/share/common-licenses")
OUT = pathlib.Path(__file__).resolve().parent.parent / "text" / "notices.html"

# Pattern of the Debian packages it stands for, name, web site, package whose copyright file
# is read, licence as that file names it, the licence's common name, and the common-licenses
# files that hold its text (empty: the copyright file holds it).
LIBRARIES = [
    (r"libqt5(core5a|gui5|widgets5|concurrent5|test5|opengl5|network5|xml5|printsupport5)$", "Qt 5.15",
     "https://www.qt.io", "libqt5core5a", "LGPL-3 or GPL-2", "GNU Lesser General Public License 3", ["LGPL-3", "GPL-3"]),
    (r"libqt5svg5$", "Qt SVG 5.15", "https://www.qt.io", "libqt5svg5", "LGPL-3 or GPL-2",
     "GNU Lesser General Public License 3", ["LGPL-3"]),
    (r"libqt53d", "Qt 3D 5.15", "https://www.qt.io", "libqt53dcore5", "LGPL-3 or GPL-2",
     "GNU Lesser General Public License 3", ["LGPL-3"]),
    (r"libqwt", "Qwt 6.1", "https://qwt.sourceforge.io", "libqwt-qt5-6", "LGPL-2.1+ with Qwt-exception",
     "Qwt License 1.0 (GNU Lesser General Public License 2.1 with exceptions)", []),
    (r"libquazip1-qt5", "QuaZip 1.4", "https://github.com/stachenov/quazip", "libquazip1-qt5-1",
     "LGPL-2.1+ with static linking exception",
     "GNU Lesser General Public License 2.1 with a static linking exception", []),
    (r"libboost-", "Boost 1.74", "https://www.boost.org", "libboost1.74-dev", "BSL-1.0",
     "Boost Software License 1.0", []),
    (r"libopencv-", "OpenCV 4.6", "https://opencv.org", "libopencv-core406", "Apache-2.0",
     "Apache License 2.0", ["Apache-2.0"]),
    (r"libinsighttoolkit", "Insight Toolkit (ITK) 5.2", "https://itk.org", "libinsighttoolkit5.2", "Apache-2.0",
     "Apache License 2.0", ["Apache-2.0"]),
    (r"libtbb", "oneAPI Threading Building Blocks (oneTBB) 2021", "https://github.com/oneapi-src/oneTBB",
     "libtbb12", "Apache-2.0", "Apache License 2.0", ["Apache-2.0"]),
    (r"zlib1g$", "zlib 1.2", "https://zlib.net", "zlib1g", "Zlib", "zlib License", []),
    (r"libbz2", "bzip2 1.0", "https://sourceware.org/bzip2", "libbz2-1.0", "BSD-variant",
     "bzip2 License (BSD-style)", []),
    (r"libpng16", "libpng 1.6", "http://www.libpng.org/pub/png/libpng.html", "libpng16-16", "libpng",
     "PNG Reference Library License version 2", []),
    (r"libxcb1$", "libxcb 1.15", "https://xcb.freedesktop.org", "libxcb1", "MIT", "MIT License", []),
    (r"libyaml-cpp", "yaml-cpp 0.7", "https://github.com/jbeder/yaml-cpp", "libyaml-cpp0.7", "X11",
     "MIT License", []),
    (r"libcpprest", "C++ REST SDK 2.10", "https://github.com/microsoft/cpprestsdk", "libcpprest2.10", "Expat",
     "MIT License", []),
    (r"libssl3$", "OpenSSL 3", "https://www.openssl.org", "libssl3", "Apache-2.0",
     "Apache License 2.0", ["Apache-2.0"]),
    (r"libcrypto\+\+", "Crypto++ 8", "https://www.cryptopp.com", "libcrypto++8", "Boost",
     "Boost Software License 1.0", []),
    (r"libdocopt", "docopt.cpp 0.6", "https://github.com/docopt/docopt.cpp", "libdocopt0", "Expat or BSL-1.0",
     "MIT License", []),
    (r"libpodofo", "PoDoFo 0.9", "https://podofo.sourceforge.net", "libpodofo0.9.8", "LGPL-2+",
     "GNU Lesser General Public License 2", ["LGPL-2"]),
    (r"libxlsxwriter", "libxlsxwriter 1.1", "https://libxlsxwriter.github.io", "libxlsxwriter5", "BSD-2-clause",
     "BSD 2-Clause License", []),
]

# Compiled in from their headers, so absent from the link lines.
HEADER_ONLY = [
    ("Eigen 3", "https://eigen.tuxfamily.org", "libeigen3-dev", "MPL-2", "Mozilla Public License 2.0", ["MPL-2.0"]),
    ("JSON for Modern C++ 3.11", "https://github.com/nlohmann/json", "nlohmann-json3-dev", "Expat",
     "MIT License", []),
    ("expected (tl::expected)", "https://github.com/TartanLlama/expected", "libexpected-dev", "CC0-1.0",
     "Creative Commons CC0 1.0 Universal", ["CC0-1.0"]),
    ("Guidelines Support Library (Microsoft GSL)", "https://github.com/microsoft/GSL", "libmsgsl-dev",
     "Expat", "MIT License", []),
]


def linked_libraries(build):
    """The shared libraries on the link lines of the build's programs."""
    text = (build / "build.ninja").read_text(encoding="utf-8")
    libraries = set()
    for match in re.finditer(r"^build ([^:]+): CXX_EXECUTABLE_LINKER__\S+ .*?\n((?:  .*\n)+)", text, re.M):
        if match.group(1).startswith(("tests/", "bench/", "fuzz/")):
            continue
        for line in match.group(2).splitlines():
            fields = line.split()
            if fields and fields[0] == "LINK_LIBRARIES":
                libraries.update(f for f in fields[2:] if f.startswith("/") and ".so" in f)
    return libraries


def package_of(library):
    real = os.path.realpath(library)
    for path in (real, re.sub(r"^/usr/lib/", "/lib/", real)):
        result = subprocess.run(["dpkg", "-S", path], capture_output=True, text=True)
        if result.returncode == 0:
            return result.stdout.split(":")[0]
    raise SystemExit(f"no Debian package holds {library}")


def libraries_in_use(build):
    packages = {package_of(library) for library in linked_libraries(build)}
    used, unknown = [], []
    for package in sorted(packages):
        entry = next((e for e in LIBRARIES if re.match(e[0], package)), None)
        if entry is None:
            unknown.append(package)
        elif entry[1:] not in used:
            used.append(entry[1:])
    if unknown:
        raise SystemExit("linked packages without an entry in LIBRARIES: " + ", ".join(unknown))
    order = [e[1] for e in LIBRARIES]
    used.sort(key=lambda e: order.index(e[0]))
    return used + HEADER_ONLY


def paragraphs(path):
    """The paragraphs of a machine-readable Debian copyright file as lists of fields."""
    result, current, field = [], {}, None
    for line in path.read_text(encoding="utf-8", errors="replace").splitlines():
        if not line.strip():
            if current:
                result.append(current)
            current, field = {}, None
        elif line[0] in " \t" and field:
            text = line.strip()
            current[field].append("" if text == "." else text)
        elif ":" in line:
            field, value = line.split(":", 1)
            current[field] = [value.strip()]
    if current:
        result.append(current)
    return result


def copyright_of(package):
    for paragraph in paragraphs(DOC / package / "copyright"):
        if paragraph.get("Files", [""])[0] == "*":
            return [line for line in paragraph.get("Copyright", []) if line]
    return []


def licence_text(package, licence, files):
    if files:
        return "\n\n".join((COMMON / name).read_text(encoding="utf-8") for name in files)
    for paragraph in paragraphs(DOC / package / "copyright"):
        if "Files" not in paragraph and paragraph.get("License", [""])[0] == licence:
            return "\n".join(paragraph["License"][1:]).strip()
    for paragraph in paragraphs(DOC / package / "copyright"):
        if paragraph.get("Files", [""])[0] == "*":
            return "\n".join(paragraph["License"][1:]).strip()
    text = (DOC / package / "copyright").read_text(encoding="utf-8", errors="replace")
    if not paragraphs_are_machine_readable(text):
        return text.strip()
    raise SystemExit(f"no text of {licence} in the copyright file of {package}")


def paragraphs_are_machine_readable(text):
    return text.startswith(("Format:", "Format-Specification:"))


def main():
    if len(sys.argv) != 2:
        raise SystemExit("usage: make_notices.py <build folder>")
    libraries = libraries_in_use(pathlib.Path(sys.argv[1]))
    parts = [
        "<h3>Third-party software</h3>",
        "<p>Zephral Vexor is built with the following libraries, each under its own licence:</p>",
        "<ul>",
    ]
    for name, site, _, _, common, _ in libraries:
        parts.append(f"<li>{html.escape(name)} ({html.escape(common)})</li>")
    parts += [
        "</ul>",
        "<p>Their sources are available from the web sites named below; the licence texts are also "
        "installed in the licences folder of the installation.</p>",
        "<hr/>",
    ]
    for name, site, package, licence, common, files in libraries:
        parts.append(f"<h4>{html.escape(name)}</h4>")
        parts.append(f"<p>{html.escape(site)}<br/>Licence: {html.escape(common)}</p>")
        copyright_lines = copyright_of(package)
        if copyright_lines:
            parts.append("<p>" + "<br/>".join("Copyright " + html.escape(line) for line in copyright_lines) + "</p>")
        parts.append("<pre>" + html.escape(licence_text(package, licence, files)) + "</pre>")
    OUT.parent.mkdir(parents=True, exist_ok=True)
    OUT.write_text("<html><body>\n" + "\n".join(parts) + "\n</body></html>\n", encoding="utf-8")


if __name__ == "__main__":
    main()
