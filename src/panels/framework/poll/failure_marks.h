#pragma once

class PanelWindow;
struct ReadBlock;

// What a read block declares to show when it fails: its boxes marked (see FailMark) and its
// status label. The panel base calls these for every block; a block that declares nothing is
// left alone.
void markFailedBlock(PanelWindow& panel, const ReadBlock& block);
void showBlockStatus(PanelWindow& panel, const ReadBlock& block, bool accepted);
