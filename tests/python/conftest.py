import os
import sys

# The module is built into <build>/python/vokta; tools/test.sh points VOKTA_BUILD_DIR there.
_build = os.environ.get("VOKTA_BUILD_DIR", os.path.join(os.path.dirname(__file__), "..", "..", "build"))
sys.path.insert(0, os.path.join(os.path.abspath(_build), "python"))
sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "tools"))
