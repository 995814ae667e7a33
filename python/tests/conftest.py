import os
import pathlib

import pytest

DATA = pathlib.Path(os.environ.get("FLOWRIG_TEST_DATA", pathlib.Path(__file__).parents[2] / "tests/data"))


@pytest.fixture
def design_path():
    return DATA / "designs" / "pump_to_vessel.pro"


@pytest.fixture
def runner():
    path = os.environ.get("FLOWRIG_RUN")
    if not path:
        pytest.skip("FLOWRIG_RUN names no flowrig-run")
    return path
