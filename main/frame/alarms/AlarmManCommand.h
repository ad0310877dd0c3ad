#pragma once

class CAlarmList;
class CAlarmMan;
class IAlarmKernel;

// The frame's "Alarm Manager" command: the manager runs on a copy of the frame's list, and
// its OK replaces the list and hands it to the kernel. Returns the dialog's result (0 when
// the copy could not be made and nothing was shown).
int OnAlarmman(CAlarmList& alarms, IAlarmKernel& kernel, CAlarmMan& dialog);
