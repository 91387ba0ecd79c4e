"""Builds the extension umbrant._umbrant with the project's CMake (Ninja,
the Debian packages of Qt 6 and pybind11), for the interpreter that runs
pip: `python3 -m pip install --no-build-isolation .`."""

import os
import pathlib
import shutil
import subprocess
import sys
import sysconfig

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

ROOT = pathlib.Path(__file__).resolve().parent


class CMakeExtension(Extension):
    def __init__(self, name):
        super().__init__(name, sources=[])


class CMakeBuild(build_ext):
    def build_extension(self, extension):
        build = pathlib.Path(self.build_temp).resolve() / "cmake"
        configure = ["cmake", "-S", str(ROOT), "-B", str(build), "-G", "Ninja", "-DCMAKE_BUILD_TYPE=Release",
                     "-DUMBRANT_BUILD_TESTS=OFF", "-DUMBRANT_INSTALL=OFF", "-DUMBRANT_BUILD_PYTHON=ON",
                     f"-DPython3_EXECUTABLE={sys.executable}"]
        if shutil.which("ccache"):
            configure.append("-DCMAKE_CXX_COMPILER_LAUNCHER=ccache")
        subprocess.run(configure, check=True)
        subprocess.run(["cmake", "--build", str(build), "--target", "umbrant_python"], check=True)
        built = build / "python" / "umbrant" / ("_umbrant" + sysconfig.get_config_var("EXT_SUFFIX"))
        if not built.exists():
            sys.exit("the Python module was not built: install python3-dev and pybind11-dev")
        target = pathlib.Path(self.get_ext_fullpath(extension.name))
        target.parent.mkdir(parents=True, exist_ok=True)
        shutil.copyfile(built, target)


setup(ext_modules=[CMakeExtension("umbrant._umbrant")], cmdclass={"build_ext": CMakeBuild})
