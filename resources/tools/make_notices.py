#!/usr/bin/env python3
"""Writes resources/text/notices.html, the licence notices of the about page.

The list below names the libraries the program links on Linux (cmake/VexorDependencies.cmake
and the libraries' CMakeLists). Copyright lines and licence texts come from the Debian
copyright files of the installed packages and from /usr/share/common-licenses, so the page
says what the packages in use say. Run it again when a library is added or upgraded:

    python3 resources/tools/make_notices.py
"""

import html
import pathlib

DOC = pathlib.Path("/usr/share/doc")
COMMON = pathlib.Path("/usr/share/common-licenses")
OUT = pathlib.Path(__file__).resolve().parent.parent / "text" / "notices.html"

# Name, web site, Debian package whose copyright file is read, licence as that file names
# it, the licence's common name, and the common-licenses files that hold its text (empty:
# the copyright file holds it).
LIBRARIES = [
    ("Qt 5.15", "https://www.qt.io", "libqt5core5a", "LGPL-3 or GPL-2",
     "GNU Lesser General Public License 3", ["LGPL-3", "GPL-3"]),
    ("Qt SVG 5.15", "https://www.qt.io", "libqt5svg5", "LGPL-3 or GPL-2",
     "GNU Lesser General Public License 3", ["LGPL-3"]),
    ("Boost 1.74", "https://www.boost.org", "libboost1.74-dev", "BSL-1.0",
     "Boost Software License 1.0", []),
    ("OpenCV 4.6", "https://opencv.org", "libopencv-core406", "Apache-2.0",
     "Apache License 2.0", ["Apache-2.0"]),
    ("Insight Toolkit (ITK) 5.2", "https://itk.org", "libinsighttoolkit5.2", "Apache-2.0",
     "Apache License 2.0", ["Apache-2.0"]),
    ("Eigen 3", "https://eigen.tuxfamily.org", "libeigen3-dev", "MPL-2",
     "Mozilla Public License 2.0", ["MPL-2.0"]),
    ("yaml-cpp 0.7", "https://github.com/jbeder/yaml-cpp", "libyaml-cpp0.7", "X11",
     "MIT License", []),
    ("JSON for Modern C++ 3.11", "https://github.com/nlohmann/json", "nlohmann-json3-dev", "Expat",
     "MIT License", []),
    ("C++ REST SDK 2.10", "https://github.com/microsoft/cpprestsdk", "libcpprest2.10", "Expat",
     "MIT License", []),
    ("OpenSSL 3", "https://www.openssl.org", "libssl3", "Apache-2.0",
     "Apache License 2.0", ["Apache-2.0"]),
    ("Crypto++ 8", "https://www.cryptopp.com", "libcrypto++8", "Boost",
     "Boost Software License 1.0", []),
    ("expected (tl::expected)", "https://github.com/TartanLlama/expected", "libexpected-dev", "CC0-1.0",
     "Creative Commons CC0 1.0 Universal", ["CC0-1.0"]),
    ("Guidelines Support Library (Microsoft GSL)", "https://github.com/microsoft/GSL", "libmsgsl-dev",
     "Expat", "MIT License", []),
]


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
    raise SystemExit(f"no text of {licence} in the copyright file of {package}")


def main():
    parts = [
        "<h3>Third-party software</h3>",
        "<p>Zephral Vexor is built with the following libraries, each under its own licence:</p>",
        "<ul>",
    ]
    for name, site, _, _, common, _ in LIBRARIES:
        parts.append(f"<li>{html.escape(name)} ({html.escape(common)})</li>")
    parts += [
        "</ul>",
        "<p>Their sources are available from the web sites named below; the licence texts are also "
        "installed in the licences folder of the installation.</p>",
        "<hr/>",
    ]
    for name, site, package, licence, common, files in LIBRARIES:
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
