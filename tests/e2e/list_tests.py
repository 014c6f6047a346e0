"""Prints the id (module.Class.method) of every test of the given test files,
one a line, for CMake to register each as its own CTest entry."""
import importlib
import os
import sys
import unittest


def ids(suite):
    for item in suite:
        if isinstance(item, unittest.TestSuite):
            yield from ids(item)
        else:
            yield item.id()


def main(paths):
    loader = unittest.TestLoader()
    for path in paths:
        sys.path.insert(0, os.path.dirname(os.path.abspath(path)))
        module = importlib.import_module(os.path.splitext(os.path.basename(path))[0])
        for test_id in ids(loader.loadTestsFromModule(module)):
            print(test_id)


if __name__ == "__main__":
    main(sys.argv[1:])
