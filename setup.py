"""Builds the extension module skelwy._skelwy for pip and wheels by running
CMake on the project's own CMakeLists.txt, where every source file is named
once; pyproject.toml holds the rest of the package's description."""

import pathlib
import re
import shutil
import subprocess
import sys

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

ROOT = pathlib.Path(__file__).resolve().parent


def version():
    # The one place the version is set.
    text = (ROOT / "CMakeLists.txt").read_text(encoding="utf-8")
    return re.search(r"project\(skelwy VERSION (\S+)", text).group(1)


class CMakeBuild(build_ext):
    """Configures a release build of the engine and the module alone, for
    the Python that runs this, and copies the module where setuptools
    packs it."""

    def build_extension(self, ext):
        build = pathlib.Path(self.build_temp).resolve() / "cmake"
        configure = [
            "cmake", "-S", str(ROOT), "-B", str(build), "-DCMAKE_BUILD_TYPE=Release",
            "-DSKELWY_BUILD_PYTHON=ON", "-DSKELWY_BUILD_PROGRAM=OFF", "-DSKELWY_BUILD_TESTS=OFF",
            f"-DPython3_EXECUTABLE={sys.executable}",
        ]
        try:
            import pybind11  # Debian's python3-pybind11; pybind11-dev's CMake files do as well
            configure.append(f"-Dpybind11_DIR={pybind11.get_cmake_dir()}")
        except ImportError:
            pass
        if shutil.which("ninja"):
            configure += ["-G", "Ninja"]
        subprocess.run(configure, check=True)
        jobs = ["-j", str(self.parallel)] if self.parallel else []
        subprocess.run(["cmake", "--build", str(build), "--target", "skelwy_python", *jobs],
                       check=True)
        built = next((build / "python" / "skelwy").glob("_skelwy*" + self.ext_suffix()))
        target = pathlib.Path(self.get_ext_fullpath(ext.name))
        target.parent.mkdir(parents=True, exist_ok=True)
        shutil.copyfile(built, target)

    @staticmethod
    def ext_suffix():
        import sysconfig
        return sysconfig.get_config_var("EXT_SUFFIX")


setup(
    version=version(),
    ext_modules=[Extension("skelwy._skelwy", sources=[])],
    cmdclass={"build_ext": CMakeBuild},
    # Out of the source tree, with the CMake presets' builds.
    options={"build": {"build_base": "build/setuptools"},
             "egg_info": {"egg_base": "build/setuptools"}},
)
