#pragma once

#include <QByteArray>

// The folder list of a minimal Claws Mail set-up, which skips its first-start assistant: one local mailbox
// with an inbox, a sent folder (its type "outbox"), a queue, drafts and trash.
inline const QByteArray ClawsMailFolderList = R"(<?xml version="1.0" encoding="UTF-8"?>
<folderlist config_version="4">
 <folder type="mh" name="Mailbox" path="Mail">
  <folderitem type="inbox" name="inbox" path="inbox"/>
  <folderitem type="outbox" name="sent" path="sent"/>
  <folderitem type="queue" name="queue" path="queue"/>
  <folderitem type="draft" name="draft" path="draft"/>
  <folderitem type="trash" name="trash" path="trash"/>
 </folder>
</folderlist>
)";
