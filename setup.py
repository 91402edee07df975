# Packages the module built by the project's own CMake build; setuptools compiles nothing.
import os
import shutil
import subprocess
import sys

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext
from setuptools.command.install import install

ROOT = os.path.dirname(os.path.abspath(__file__))


class CMakeBuild(build_ext):
    def build_extension(self, ext):
        build_dir = os.path.abspath(self.build_temp)
        subprocess.run(
            ["cmake", "-S", ROOT, "-B", build_dir, "-G", "Ninja",
             "-DCMAKE_BUILD_TYPE=Release", "-DVOKTA_TESTS=OFF",
             # The module must match the interpreter that packages it.
             f"-DPython3_EXECUTABLE={sys.executable}"],
            check=True)
        jobs = os.environ.get("CMAKE_BUILD_PARALLEL_LEVEL") or str(len(os.sched_getaffinity(0)))
        subprocess.run(["cmake", "--build", build_dir, "--target", "_vokta", "-j", jobs], check=True)
        built = os.path.join(build_dir, "python", "vokta", os.path.basename(self.get_ext_filename(ext.name)))
        target = self.get_ext_fullpath(ext.name)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        shutil.copyfile(built, target)


class Install(install):
    # Debian's setuptools reads two options that only Debian's patched distutils defines;
    # interpreters without a distutils of their own (3.12 on) lack them.
    def initialize_options(self):
        super().initialize_options()
        for name in ("install_layout", "prefix_option"):
            if not hasattr(self, name):
                setattr(self, name, None)


setup(
    ext_modules=[Extension("vokta._vokta", sources=[])],
    cmdclass={"build_ext": CMakeBuild, "install": Install},
    # Kept apart from the developer's CMake tree in build/, and out of the sources.
    options={"build": {"build_base": "build-package"}, "egg_info": {"egg_base": "build-package"}},
)
