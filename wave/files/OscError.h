#pragma once

// Outcome of a waveform-file operation. Each failure's value is the string-table identifier
// of the message the program shows for it.
enum class OscError : int {
    None = 0,
    Stopped = -1,             // the user stopped the operation; no message
    ReadFailed = 8,           // "Error occurred while reading file"
    OpenFailed = 9,           // "Error occurred while opening file"
    WriteFailed = 10,         // "Error occurred while writing file"
    ArrayReadFailed = 11,     // "Error occurred while reading array"
    CfgSignature = 20104,     // the file's path followed by " FileError"
    BadSignature = 20105,     // "Invalid file signature. \nFailed to load data."
    BadFftType = 20106,       // "Invalid file type. \nFailed to load data."
    BadVersion = 20107,       // "Error version"
    BadType = 20108,          // "Error type"
    RecordsMemFailed = 20102, // "MemFailed in CMainFrame::DataFileOpen"
    AveragingMemFailed = 20125, // "MemFailed in CProcMan::LoadAveragedSDO"
    ParamsMemFailed = 20126,  // "MemFailed in CProcMan::LoadParamOSC"
    OtherSlotDiffers = 57801, // "Another opened file contains waveforms with other parameters"
    PlayNumberTooLarge = 5,   // "Warning! Oscillogram number exceeds the maximum value!"
    PlayNumberInvalid = 6,    // "Warning! Invalid oscillogram number!"
    ConvertMemFailed = 20110, // "MemFailed in CMainFrame::DoSDOConvert"
    FftMemFailed = 20113,     // "MemFailed in CMainFrame::FFTFileOpen"
    SpectraDiffer = 20012,    // "Attention! Spectrograms are averaged with different parameters!"
    ResultIsSource = 57701,   // "The resulting file must not be in the source list"
    AverageMemFailed = 57702, // "Not enough memory to average spectra"
    NothingToAverage = 29009, // "The spectrum files hold no frame: there is nothing to average."
    FrameTooLong = 57802,     // "This file contains the waveforms with the number of points
                              //  of% u.\nThis number is greater than the permissible %i"
};
