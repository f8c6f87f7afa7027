"""What the checks of scripts/ read from the sources themselves."""
import os
import re


def first_include(path):
    """The file a source includes before anything else, as its directive names
    it, or None when something else comes first (a definition or a condition
    could change what the header means there)."""
    with open(path, encoding="utf-8", errors="replace") as source:
        text = re.sub(r"/\*.*?\*/", " ", source.read(), flags=re.DOTALL)
    for line in text.splitlines():
        line = re.sub(r"//.*", "", line).strip()
        if not line:
            continue
        match = re.match(r'^#\s*include\s*[<"]([^>"]+)[>"]$', line)
        return match.group(1) if match else None
    return None


def first_included(source, root):
    """The real path of the file a source includes before anything else (found
    from the source's folder or from the root), or None: compiling the source
    alone compiles that header alone first."""
    name = first_include(source)
    if name is None:
        return None
    for base in (os.path.dirname(source), str(root)):
        candidate = os.path.join(base, name)
        if os.path.isfile(candidate):
            return os.path.realpath(candidate)
    return None


def first_included_by_folder(sources, root):
    """{folder: {real path of each header a source of the folder includes
    first}}."""
    found = {}
    for source in sources:
        header = first_included(str(source), root)
        if header:
            found.setdefault(os.path.dirname(str(source)), set()).add(header)
    return found
