#pragma once

class PageDialogs;
class QWebEnginePage;

// Asks a page whether it may be closed, and waits for its answer while events run. A page that asks before
// it is left (`beforeunload`) shows its question through PageDialogs; Leave lets it close once its unload
// handlers have run, Stay keeps it. A page whose renderer does not answer within the time limit, while no
// question is open, is let go: a page that hangs never keeps the window open.
class PageCloseRequest
{
public:
    static bool agreed(QWebEnginePage *page, PageDialogs *dialogs, int timeLimitMs);
};
