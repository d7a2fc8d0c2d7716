# Counts the file-to-file hops of each save screen's run, for gdb:
#   gdb -q -batch -x bench/savegame/save_hops.py --args build/tests/savegame/savegame_tests \
#       --gtest_filter=SavedGameFiles.SavedGameLoadsBackAfterASecondSaveWithShorterNames
# Every call into the system's file layer while runSaveScreen runs is put down with the source
# file of its caller (past the file layers themselves), up to the save's last fsync; a hop is
# two calls in a row from different files. Needs a build with debug information.
import gdb
runs = []
active = [False]
class FinishSave(gdb.FinishBreakpoint):
    def stop(self):
        active[0] = False
        return False
    def out_of_scope(self):
        active[0] = False
class SaveBp(gdb.Breakpoint):
    def stop(self):
        runs.append([])
        active[0] = True
        FinishSave(gdb.newest_frame(), internal=True)
        return False
class LayerBp(gdb.Breakpoint):
    def stop(self):
        if active[0]:
            frame = gdb.newest_frame()
            caller = frame.older()
            # Past the test file layers and the browser's, to the saved games' own caller.
            while caller is not None and caller.find_sal().symtab and 'file_layer' in caller.find_sal().symtab.filename:
                caller = caller.older()
            sal = caller.find_sal()
            name = sal.symtab.filename.split('/')[-1] if sal.symtab else '?'
            runs[-1].append((frame.name().split('::')[-1].split('(')[0], name))
        return False
gdb.execute('set pagination off')
gdb.execute('set breakpoint pending on')
SaveBp('zk::runSaveScreen')
for m in ['open', 'openAt', 'openFolder', 'readLinkAt', 'close', 'pread', 'pwrite', 'fstat', 'lstat', 'ftruncate', 'fsync', 'flock', 'unlink', 'listDirectory']:
    try:
        LayerBp('zk::SystemFileLayer::' + m)
    except gdb.error:
        pass
gdb.execute('run')
for i, calls in enumerate(runs):
    last = max((j for j, c in enumerate(calls) if c[0] == 'fsync'), default=len(calls) - 1)
    calls = calls[:last + 1]
    hops = sum(1 for a, b in zip(calls, calls[1:]) if a[1] != b[1])
    files = sorted(set(c[1] for c in calls))
    print('SAVE %d: %d calls to the last fsync, %d file-to-file hops, files %s' % (i + 1, len(calls), hops, files))
    print('  ' + ' '.join('%s@%s' % c for c in calls))
