# JUCE 7 expects the VST 2.4 interface under pluginterfaces/vst2.x/. Debian's
# fst-dev offers free headers; stage a copy in the build tree, mended here.
#
# fst gives a constant it has not identified an invented number (100000 plus
# its line) or 0. A wrapper built on that answers only the invented numbers
# and never reaches a host with its own, so every constant the framework's
# VST2 wrapper and hosting use gets the number VST 2.4 hosts use, from the
# table below. The numbers were checked against the VST2 headers that open
# hosts ship (LMMS's and Audacity's aeffectx.h) and, where those stop,
# against the LSP plug-ins' VST2 header.
#
# The structures are laid out as hosts lay them out: the flags of AEffect
# are 32 bits wide and the effect ends in its reserved tail; the time info
# has its SMPTE offset and frame rate where hosts write them (fst put them
# past the end of the host's structure); the MIDI event's fields have their
# real widths; the SysEx byte count is 32 bits; the speaker list is a fixed
# eight entries (JUCE's hosting writes eight); the pin properties carry the
# reserved tail hosts allocate (the plug-in side writes a terminator one
# past the short label).

# Each entry: the name's prefix, the name after it, the number.
set(KORVANE_VST2_NUMBERS
    # Host callback opcodes.
    "audioMaster Automate 0"                    "audioMaster Version 1"
    "audioMaster CurrentId 2"                   "audioMaster Idle 3"
    "audioMaster PinConnected 4"                "audioMaster WantMidi 6"
    "audioMaster GetTime 7"                     "audioMaster ProcessEvents 8"
    "audioMaster SetTime 9"                     "audioMaster TempoAt 10"
    "audioMaster GetNumAutomatableParameters 11" "audioMaster GetParameterQuantization 12"
    "audioMaster IOChanged 13"                  "audioMaster NeedIdle 14"
    "audioMaster SizeWindow 15"                 "audioMaster GetSampleRate 16"
    "audioMaster GetBlockSize 17"               "audioMaster GetInputLatency 18"
    "audioMaster GetOutputLatency 19"           "audioMaster GetPreviousPlug 20"
    "audioMaster GetNextPlug 21"                "audioMaster WillReplaceOrAccumulate 22"
    "audioMaster GetCurrentProcessLevel 23"     "audioMaster GetAutomationState 24"
    "audioMaster OfflineStart 25"               "audioMaster OfflineRead 26"
    "audioMaster OfflineWrite 27"               "audioMaster OfflineGetCurrentPass 28"
    "audioMaster OfflineGetCurrentMetaPass 29"  "audioMaster SetOutputSampleRate 30"
    "audioMaster GetOutputSpeakerArrangement 31" "audioMaster GetVendorString 32"
    "audioMaster GetProductString 33"           "audioMaster GetVendorVersion 34"
    "audioMaster VendorSpecific 35"             "audioMaster SetIcon 36"
    "audioMaster CanDo 37"                      "audioMaster GetLanguage 38"
    "audioMaster OpenWindow 39"                 "audioMaster CloseWindow 40"
    "audioMaster GetDirectory 41"               "audioMaster UpdateDisplay 42"
    "audioMaster BeginEdit 43"                  "audioMaster EndEdit 44"
    "audioMaster OpenFileSelector 45"           "audioMaster CloseFileSelector 46"
    "audioMaster EditFile 47"                   "audioMaster GetChunkFile 48"
    "audioMaster GetInputSpeakerArrangement 49"
    # Dispatcher opcodes.
    "eff Open 0"                    "eff Close 1"                   "eff SetProgram 2"
    "eff GetProgram 3"              "eff SetProgramName 4"          "eff GetProgramName 5"
    "eff GetParamLabel 6"           "eff GetParamDisplay 7"         "eff GetParamName 8"
    "eff SetSampleRate 10"          "eff SetBlockSize 11"           "eff MainsChanged 12"
    "eff EditGetRect 13"            "eff EditOpen 14"               "eff EditClose 15"
    "eff EditDraw 16"               "eff EditMouse 17"              "eff EditIdle 19"
    "eff EditTop 20"                "eff EditSleep 21"              "eff Identify 22"
    "eff GetChunk 23"               "eff SetChunk 24"               "eff ProcessEvents 25"
    "eff CanBeAutomated 26"         "eff String2Parameter 27"       "eff GetProgramNameIndexed 29"
    "eff ConnectInput 31"           "eff ConnectOutput 32"          "eff GetInputProperties 33"
    "eff GetOutputProperties 34"    "eff GetPlugCategory 35"        "eff SetSpeakerArrangement 42"
    "eff SetBypass 44"              "eff GetEffectName 45"          "eff GetVendorString 47"
    "eff GetProductString 48"       "eff GetVendorVersion 49"       "eff VendorSpecific 50"
    "eff CanDo 51"                  "eff GetTailSize 52"            "eff Idle 53"
    "eff KeysRequired 57"           "eff GetVstVersion 58"          "eff GetCurrentMidiProgram 63"
    "eff BeginSetProgram 67"        "eff EndSetProgram 68"          "eff GetSpeakerArrangement 69"
    "eff ShellGetNextPlugin 70"     "eff StartProcess 71"           "eff StopProcess 72"
    "eff SetTotalSampleToProcess 73" "eff SetProcessPrecision 77"
    "eff GetNumMidiInputChannels 78" "eff GetNumMidiOutputChannels 79"
    # Effect flags and categories.
    "effFlags HasEditor 1"          "effFlags CanReplacing 16"      "effFlags ProgramChunks 32"
    "effFlags IsSynth 256"          "effFlags NoSoundInStop 512"    "effFlags CanDoubleReplacing 4096"
    "kPlugCateg Unknown 0"          "kPlugCateg Effect 1"           "kPlugCateg Synth 2"
    "kPlugCateg Analysis 3"         "kPlugCateg Mastering 4"        "kPlugCateg Spacializer 5"
    "kPlugCateg RoomFx 6"           "k PlugSurroundFx 7"            "kPlugCateg Restoration 8"
    "kPlugCateg OfflineProcess 9"   "kPlugCateg Shell 10"           "kPlugCateg Generator 11"
    "kPlugCateg MaxCount 12"
    # Speaker arrangement types.
    "kSpeaker ArrUserDefined -2"    "kSpeaker ArrEmpty -1"          "kSpeaker ArrMono 0"
    "kSpeaker ArrStereo 1"          "kSpeaker ArrStereoSurround 2"  "kSpeaker ArrStereoCenter 3"
    "kSpeaker ArrStereoSide 4"      "kSpeaker ArrStereoCLfe 5"      "kSpeaker Arr30Cine 6"
    "kSpeaker Arr30Music 7"         "kSpeaker Arr31Cine 8"          "kSpeaker Arr31Music 9"
    "kSpeaker Arr40Cine 10"         "kSpeaker Arr40Music 11"        "kSpeaker Arr41Cine 12"
    "kSpeaker Arr41Music 13"        "kSpeaker Arr50 14"             "kSpeaker Arr51 15"
    "kSpeaker Arr60Cine 16"         "kSpeaker Arr60Music 17"        "kSpeaker Arr61Cine 18"
    "kSpeaker Arr61Music 19"        "kSpeaker Arr70Cine 20"         "kSpeaker Arr70Music 21"
    "kSpeaker Arr71Cine 22"         "kSpeaker Arr71Music 23"        "kSpeaker Arr80Cine 24"
    "kSpeaker Arr80Music 25"        "kSpeaker Arr81Cine 26"         "kSpeaker Arr81Music 27"
    "kSpeaker Arr102 28"
    # Speaker types.
    "kSpeaker M 0"      "kSpeaker L 1"      "kSpeaker R 2"      "kSpeaker C 3"
    "kSpeaker Lfe 4"    "kSpeaker Ls 5"     "kSpeaker Rs 6"     "kSpeaker Lc 7"
    "kSpeaker Rc 8"     "kSpeaker S 9"      "kSpeaker Sl 10"    "kSpeaker Sr 11"
    "kSpeaker Tm 12"    "kSpeaker Tfl 13"   "kSpeaker Tfc 14"   "kSpeaker Tfr 15"
    "kSpeaker Trl 16"   "kSpeaker Trc 17"   "kSpeaker Trr 18"   "kSpeaker Lfe2 19"
    "kSpeaker Undefined 0x7fffffff"
    # Time info flags.
    "kVst TransportChanged 1"       "kVst TransportPlaying 2"       "kVst TransportCycleActive 4"
    "kVst TransportRecording 8"     "kVst AutomationWriting 64"     "kVst AutomationReading 128"
    "kVst NanosValid 256"           "kVst PpqPosValid 512"          "kVst TempoValid 1024"
    "kVst BarsValid 2048"           "kVst CyclePosValid 4096"       "kVst TimeSigValid 8192"
    "kVst SmpteValid 16384"         "kVst ClockValid 32768"
    # SMPTE frame rates.
    "kVst Smpte24fps 0"     "kVst Smpte25fps 1"     "kVst Smpte2997fps 2"   "kVst Smpte30fps 3"
    "kVst Smpte2997dfps 4"  "kVst Smpte30dfps 5"    "kVst SmpteFilm16mm 6"  "kVst SmpteFilm35mm 7"
    "kVst Smpte239fps 10"   "kVst Smpte249fps 11"   "kVst Smpte599fps 12"   "kVst Smpte60fps 13"
    # Pin property flags.
    "kVst PinIsActive 1"    "kVst PinIsStereo 2"    "kVst PinUseSpeaker 4"
    # String lengths (buffer sizes without the terminator).
    "kVst MaxProgNameLen 24"        "kVst MaxParamStrLen 8"         "kVst MaxVendorStrLen 64"
    "kVst MaxProductStrLen 64"      "kVst MaxLabelLen 64"           "kVst MaxShortLabelLen 8"
    # Event types, precisions, process levels, automation state, language.
    "kVst MidiType 1"               "kVst SysExType 6"
    "kVst ProcessPrecision32 0"     "kVst ProcessPrecision64 1"
    "kVst ProcessLevelUnknown 0"    "kVst ProcessLevelUser 1"       "kVst ProcessLevelRealtime 2"
    "kVst ProcessLevelOffline 4"    "kVst AutomationUnsupported 0"  "kVst LangEnglish 1")

# Replaces one passage of fst.h (in the caller's `text`), which must be there.
function(korvane_mend_vst2_header from to)
    string(FIND "${text}" "${from}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "fst.h has changed: cannot find '${from}'")
    endif()
    string(REPLACE "${from}" "${to}" mended "${text}")
    set(text "${mended}" PARENT_SCOPE)
endfunction()

function(korvane_stage_vst2_headers out_var)
    set(fst_dir "/usr/include/pluginterfaces/fst")
    if(NOT EXISTS "${fst_dir}/fst.h")
        message(FATAL_ERROR "VST2 headers not found: install Debian's fst-dev")
    endif()
    set(stage "${CMAKE_BINARY_DIR}/vst2sdk")
    set(dest "${stage}/pluginterfaces/vst2.x")
    file(MAKE_DIRECTORY "${dest}")

    file(READ "${fst_dir}/fst.h" text)
    # fst's macro families, by the prefix of the names they make.
    set(family_audioMaster "FST_HOST_OPCODE")
    set(family_eff "FST_EFFECT_OPCODE")
    set(family_kSpeaker "FST_SPEAKER")
    set(family_kVst "FST_(CONSTANT|FLAG)")
    set(family_effFlags "FST_EFFECT_FLAG")
    set(family_kPlugCateg "FST_EFFECT_CATEGORY")
    set(family_k "FST_CONST")
    foreach(entry IN LISTS KORVANE_VST2_NUMBERS)
        string(REPLACE " " ";" entry "${entry}")
        list(GET entry 0 prefix)
        list(GET entry 1 name)
        list(GET entry 2 number)
        # The name's one definition, known, guessed or unknown, whatever fst gave it.
        set(definition "${family_${prefix}}(_UNKNOWN|_EXPERIMENTAL)?\\(${name} *(,[^)]*)?\\)")
        string(REGEX MATCHALL "${definition}" found "${text}")
        list(LENGTH found count)
        if(NOT count EQUAL 1)
            message(FATAL_ERROR "fst.h defines ${prefix}${name} ${count} times, expected once")
        endif()
        string(REGEX REPLACE "${definition}" "${prefix}${name} = ${number}" text "${text}")
    endforeach()

    # The structures, as hosts lay them out.
    korvane_mend_vst2_header("  FST_UNKNOWN(t_fstPtrInt) flags; /* ?? */" "  t_fstInt32 flags;")
    korvane_mend_vst2_header("  AEffectProcessDoubleProc processDoubleReplacing;\n} FST_UNKNOWN(t_fstEffect);"
                             "  AEffectProcessDoubleProc processDoubleReplacing;\n  char future[56];\n} FST_UNKNOWN(t_fstEffect);")
    korvane_mend_vst2_header("  int FST_UNKNOWN(currentBar), FST_UNKNOWN(magic); /* we just made these fields up, as their values seem to be neither flags nor smtp* */"
                             "  int smpteOffset;\n  int smpteFrameRate;")
    korvane_mend_vst2_header("  FST_UNKNOWN(int) smpteFrameRate; /* int32 // ? */\n  FST_UNKNOWN(int) smpteOffset; /* int32 // ? */\n" "")
    korvane_mend_vst2_header("  FST_UNKNOWN(short) noteLength;\n  FST_UNKNOWN(short) noteOffset;\n  FST_UNKNOWN(short) detune;\n  FST_UNKNOWN(short) noteOffVelocity;\n  unsigned char midiData[4]; /* @0x18 */\n  FST_UNKNOWN(short) reserved1;\n  FST_UNKNOWN(short) reserved2;\n"
                             "  int noteLength;\n  int noteOffset;\n  unsigned char midiData[4];\n  char detune;\n  char noteOffVelocity;\n  char reserved1;\n  char reserved2;\n")
    korvane_mend_vst2_header("  t_fstPtrInt dumpBytes;" "  t_fstInt32 dumpBytes;")
    korvane_mend_vst2_header("speakers[];" "speakers[8];")
    korvane_mend_vst2_header("  char shortLabel[8];\n} FST_UNKNOWN(t_fstPinProperties);"
                             "  char shortLabel[8];\n  char future[48];\n} FST_UNKNOWN(t_fstPinProperties);")
    # Past kSpeakerUndefined the enum would leave the range of int.
    korvane_mend_vst2_header("  fst_speakerLast /* last enum */\n" "")

    # No invented number may be left for the wrapper to answer or send.
    string(REGEX MATCHALL "\n[ \t]*FST_[A-Z_]*_UNKNOWN\\([A-Za-z0-9_]+\\)[ \t]*[,/\n]" unknown "${text}")
    if(unknown)
        message(FATAL_ERROR "fst.h constants without a known number: ${unknown}")
    endif()

    file(WRITE "${dest}/fst.h.staged" "${text}")
    configure_file("${dest}/fst.h.staged" "${dest}/fst.h" COPYONLY)
    foreach(header aeffect.h aeffectx.h)
        configure_file("${fst_dir}/${header}" "${dest}/${header}" COPYONLY)
    endforeach()
    set(${out_var} "${stage}" PARENT_SCOPE)
endfunction()
