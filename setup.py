"""Builds the Python module `informula` with the project's own CMake build:

    python3 -m venv --system-site-packages .venv && .venv/bin/pip install --no-build-isolation .

INFORMULA_BUILD_DIR names a build tree already configured (say, the one `make test` uses): only the
module's target is built there, and what is up to date is not compiled again.
"""
import glob
import os
import re
import shutil
import subprocess
import sys

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

ROOT = os.path.dirname(os.path.abspath(__file__))
# The version is the one project() states.
with open(os.path.join(ROOT, "CMakeLists.txt"), encoding="utf-8") as cmake:
    VERSION = re.search(r"project\(informula VERSION ([0-9.]+)", cmake.read()).group(1)


class CMakeBuild(build_ext):
    def build_extension(self, ext):
        build = os.environ.get("INFORMULA_BUILD_DIR") or os.path.join(os.path.abspath(self.build_temp), "cmake")
        if not os.path.exists(os.path.join(build, "CMakeCache.txt")):
            subprocess.check_call(["cmake", "-S", ROOT, "-B", build, "-DCMAKE_BUILD_TYPE=Release",
                                   "-DINFORMULA_PYTHON=ON", "-DINFORMULA_TESTS=OFF", "-DINFORMULA_BENCH=OFF",
                                   "-DINFORMULA_INSTALL=OFF", "-DPYTHON_EXECUTABLE=" + sys.executable])
        jobs = os.environ.get("JOBS") or str(min(os.cpu_count() or 1, 2))
        subprocess.check_call(["cmake", "--build", build, "--target", "informula_python", "-j", jobs])
        built = glob.glob(os.path.join(build, "python", "informula", "_informula*.so"))
        if len(built) != 1:
            sys.exit(f"informula: the module was not built in {build}")
        target = self.get_ext_fullpath(ext.name)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        shutil.copyfile(built[0], target)


setup(
    name="informula",
    version=VERSION,
    description="The formula engine of a report generator, its function library, barcodes and reports",
    package_dir={"": "python"},
    packages=["informula"],
    package_data={"informula": ["*.pyi", "py.typed"]},
    ext_modules=[Extension("informula._informula", sources=[])],
    cmdclass={"build_ext": CMakeBuild},
    python_requires=">=3.9",
    zip_safe=False,
)
