/*
 * Lends the dialog a copy of the list and takes the edited records back on result 1.
 */
#include "main/frame/alarms/AlarmManCommand.h"

#include "common/ui/DialogRunner.h"
#include "main/frame/alarms/CAlarmList.h"
#include "main/frame/alarms/CAlarmMan.h"

int OnAlarmman(CAlarmList& alarms, IAlarmKernel& kernel, CAlarmMan& dialog)
{
    if (!dialog.SetAlarmData(alarms.Count(), alarms.Alarms().data()))
        return 0;
    const int result = DialogRunner::run(dialog);
    if (result == 1)
        alarms.Replace(dialog.AlarmData(), kernel);
    // Must follow Replace, which reads the dialog's records by reference.
    dialog.SetAlarmData(0, nullptr);
    return result;
}
