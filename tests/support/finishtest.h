#pragma once

class BrowserProcess;

// What every end-to-end test's cleanup() does first, while the program still runs: after a failed test it
// saves the screen among the artifacts as <test program>_<function>[_<row>]_failed.png, and it fails the test
// when the program crashed, whatever the test itself checked.
void finishTest(BrowserProcess &browser);
