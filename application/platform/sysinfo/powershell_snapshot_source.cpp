/*
 * Takes a snapshot of a Windows system by running one long PowerShell script and reading the JSON
 * object it prints. The script gathers each fact into a variable, carries on past queries that
 * fail, puts texts such as "Unknown" or "N/A" in place of some missing facts, and ends by printing
 * one compressed object. fetchSnapshot() starts it through the toolkit under the first program
 * name that gives usable output, then parses that output. readFallbackFacts() is a separate path
 * that needs no PowerShell: it reads a set of facts on a worker thread that this object owns. Both
 * are coroutines that use members, so the object must outlive the tasks it returns.
 */
#include "platform/sysinfo/powershell_snapshot_source.h"

#include "base/logging.h"
#include "base/worker_thread.h"
#include "platform/probes/probe_toolkit.h"
#include "platform/sysinfo/fallback_facts.h"

namespace quillmark {

namespace {

// Statements joined with ";". It holds no double quotes, so that it passes
// through the Windows command line as one argument unchanged.
const char *const kScriptLines[] = {
    "$ErrorActionPreference='SilentlyContinue'",
    "$os=Get-CimInstance Win32_OperatingSystem",
    "$cs=Get-CimInstance Win32_ComputerSystem",
    "$bios=Get-CimInstance Win32_BIOS",
    "$bb=Get-CimInstance Win32_BaseBoard|Select-Object -First 1",
    "$gpu=Get-CimInstance Win32_VideoController|Select-Object -First 1 Name,AdapterRAM,DriverVersion",
    "$cpu=Get-CimInstance Win32_Processor|Select-Object -First 1 Name,MaxClockSpeed,CurrentClockSpeed",
    "$cpus=Get-CimInstance Win32_Processor",
    "$load=(Get-CimInstance Win32_PerfFormattedData_PerfOS_Processor -Filter 'Name=''_Total''').PercentProcessorTime",
    "if($load -eq $null){$s=Get-Counter '\\Processor(_Total)\\% Processor Time' -SampleInterval 1 -MaxSamples 2;"
    "if($s){$load=[math]::Round(($s|Select-Object -Last 1).CounterSamples[0].CookedValue,2)}}",
    "$load=if($load -eq $null){0}else{[math]::Round([double]$load,2)}",
    "function Fmt($v){if($v -is [datetime]){return $v.ToString('yyyy-MM-dd HH:mm:ss')};$t=[string]$v;"
    "if($t.Length -ge 14){try{return "
    "[datetime]::ParseExact($t.Substring(0,14),'yyyyMMddHHmmss',$null).ToString('yyyy-MM-dd HH:mm:ss')}catch{}};return "
    "$null}",
    "$cv=Get-ItemProperty 'HKLM:\\SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion'",
    "$install=Fmt $os.InstallDate",
    "if(-not $install -and "
    "$cv.InstallDate){$install=[DateTimeOffset]::FromUnixTimeSeconds([int64]$cv.InstallDate).UtcDateTime.ToString('"
    "yyyy-MM-dd HH:mm:ss')}",
    "if(-not $install){$install='Unknown'}",
    "$boot=Fmt $os.LastBootUpTime",
    "if(-not $boot){$b=(Get-CimInstance Win32_OperatingSystem).LastBootUpTime;if($b -is "
    "[datetime]){$boot=$b.ToString('yyyy-MM-dd HH:mm:ss')}elseif($b){$boot=[string]$b}}",
    "if(-not $boot){$boot='Unknown'}",
    "$up=(Get-Date)-$os.LastBootUpTime",
    "$procs=Get-Process",
    "$threads=($procs|ForEach-Object{$_.Threads.Count}|Measure-Object -Sum).Sum",
    "$top=$procs|Sort-Object CPU -Descending|Select-Object -First 1",
    "$vram=if($gpu.AdapterRAM){[string][math]::Round($gpu.AdapterRAM/1GB,2)+' GB'}else{'Unknown'}",
    "$disk=Get-CimInstance Win32_LogicalDisk -Filter 'DeviceID=''C:'''",
    "$sbv=Confirm-SecureBootUEFI",
    "$sb=if($sbv -eq $true){'Enabled'}elseif($sbv -eq $false){'Disabled'}else{'Unknown'}",
    "$tpm=Get-CimInstance -Namespace root\\cimv2\\security\\MicrosoftTpm -ClassName Win32_Tpm",
    "$tpmText=if($tpm){if($tpm.IsEnabled_InitialValue){'Present & Enabled'}else{'Present'}}else{'Not Present'}",
    "$virt=if($cs.VirtualizationFirmwareEnabled -eq $true){'Enabled'}elseif($cs.VirtualizationFirmwareEnabled -eq "
    "$false){'Disabled'}else{'Unknown'}",
    "$mb=if($bb.Manufacturer -and $bb.Product){$bb.Manufacturer+' '+$bb.Product}else{'Unknown'}",
    "$bd=Fmt $bios.ReleaseDate",
    "$bd=if($bd){$bd.Substring(0,10)}else{''}",
    "$ip=(Get-NetIPAddress -AddressFamily IPv4|Where-Object{$_.IPAddress -notlike '169.254.*' -and $_.IPAddress -ne "
    "'127.0.0.1'}|Sort-Object InterfaceMetric|Select-Object -First 1).IPAddress",
    "$nac=Get-CimInstance Win32_NetworkAdapterConfiguration -Filter 'IPEnabled=True'|Select-Object -First 1",
    "if(-not $ip){$ip=$nac.IPAddress|Where-Object{$_ -match '^\\d+\\.\\d+\\.\\d+\\.\\d+$'}|Select-Object -First 1}",
    "if(-not $ip){$ip='Offline'}",
    "$mac=if($nac){$nac.MACAddress}else{''}",
    "$nic=Get-CimInstance Win32_PerfFormattedData_Tcpip_NetworkInterface|Sort-Object BytesReceivedPersec "
    "-Descending|Select-Object -First 1",
    "$in=if($nic.BytesReceivedPersec){[math]::Round($nic.BytesReceivedPersec/1KB,2)}else{0}",
    "$out=if($nic.BytesSentPersec){[math]::Round($nic.BytesSentPersec/1KB,2)}else{0}",
    "$pp=(((powercfg /GetActiveScheme) -join '') -replace 'Power Scheme GUID: ','' -replace '\\(.*$','').Trim()",
    "$bat=Get-CimInstance Win32_Battery|Select-Object -First 1",
    "$bc=if($bat.EstimatedChargeRemaining){[string]$bat.EstimatedChargeRemaining+'%'}else{'N/A'}",
    "$words=@{1='Discharging';2='Connected';3='Fully Charged';4='Low';5='Critical';6='Charging';7='Charging & High';"
    "8='Charging & Low';9='Charging & Critical';10='Undefined';11='Partially Charged'}",
    "$bs=if($bat.BatteryStatus -eq $null){'N/A'}else{$words[[int]$bat.BatteryStatus]}",
    "$upd=(Get-ItemProperty 'HKLM:\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\WindowsUpdate\\Auto "
    "Update\\Results\\Install').LastSuccessTime",
    "if(-not $upd){$upd=''}",
    "$dh=try{(Get-PhysicalDisk -ErrorAction Stop|Select-Object -First 1).HealthStatus}catch{'Unknown'}",
    "$temp=try{$tz=Get-CimInstance -Namespace root/wmi -ClassName MSAcpi_ThermalZoneTemperature -ErrorAction "
    "Stop|Select-Object -First 1;"
    "if($tz.CurrentTemperature){[math]::Round($tz.CurrentTemperature/10-273.15,1)}else{''}}catch{'N/A'}",
    "[pscustomobject][ordered]@{CpuLoad=$load;CpuName=$cpu.Name;CpuBase=$cpu.MaxClockSpeed;CpuCurrent=$cpu."
    "CurrentClockSpeed;"
    "CpuMax=$cpu.MaxClockSpeed;LogicalProcessors=($cpus|Measure-Object -Property NumberOfLogicalProcessors -Sum).Sum;"
    "Cores=($cpus|Measure-Object -Property NumberOfCores -Sum).Sum;TotalMemory=[double]$cs.TotalPhysicalMemory;"
    "FreeMemory=[double]$os.FreePhysicalMemory*1024;Uptime=('{0:d}d {1:hh}:{1:mm}:{1:ss}' -f $up.Days,$up);"
    "ProcessCount=$procs.Count;ThreadCount=$threads;InstallDate=$install;LastBoot=$boot;OS=$os.Caption;"
    "Version=$os.Version;Architecture=$os.OSArchitecture;ComputerName=$cs.Name;Manufacturer=$cs.Manufacturer;"
    "Model=$cs.Model;Gpu=$gpu.Name;GpuVRAM=$vram;GpuDriver=$gpu.DriverVersion;DiskTotal=[double]$disk.Size;"
    "DiskFree=[double]$disk.FreeSpace;SecureBoot=$sb;TPM=$tpmText;Virtualization=$virt;Motherboard=$mb;"
    "BIOSVersion=($bios.SMBIOSBIOSVersion -join ';');BIOSDate=$bd;PrimaryIPv4=$ip;MACAddress=$mac;NetInKB=$in;"
    "NetOutKB=$out;BuildNumber=$cv.CurrentBuild;Edition=$os.Caption;PowerPlan=$pp;BatteryCharge=$bc;"
    "BatteryStatus=$bs;UpdateLastSuccess=$upd;TopProcess=$top.ProcessName;TopProcessCpuSeconds=[double]$top.CPU;"
    "DiskHealth=$dh;CpuTempC=$temp}|ConvertTo-Json -Compress",
};

} // namespace

// The order is the order of trial in _runPowerShell(), so a later name matters only where the
// earlier ones failed to start or gave no usable output. The list is built once and lives until
// the program ends, which keeps the returned reference valid.
const QStringList &PowerShellSnapshotSource::candidates()
{
    static const QStringList names = {QStringLiteral("powershell"), QStringLiteral("powershell.exe"),
                                      QStringLiteral("pwsh")};
    return names;
}

const QString &PowerShellSnapshotSource::script()
{
    // The lambda runs on the first call only; later calls return the same string.
    static const QString text = [] {
        QStringList statements;
        // Each array entry becomes one statement, whatever number of literals it is written in:
        // neighbouring literals without a comma merge into one entry. A comma inside an if/else
        // chain would put a ";" before the "else" and break the script. The first two entries join
        // to "$ErrorActionPreference='SilentlyContinue';$os=Get-CimInstance
        // Win32_OperatingSystem".
        for (const char *line : kScriptLines)
            statements << QString::fromLatin1(line);
        return statements.join(QLatin1Char(';'));
    }();
    return text;
}

// -Command has to stay last, because PowerShell takes all that follows it as the command text.
// -NoProfile keeps profile scripts from adding their own output to the JSON, and with
// -NonInteractive a prompt fails instead of waiting for an answer that nobody gives.
QStringList PowerShellSnapshotSource::arguments()
{
    return {QStringLiteral("-NoProfile"), QStringLiteral("-NonInteractive"), QStringLiteral("-ExecutionPolicy"),
            QStringLiteral("Bypass"),     QStringLiteral("-Command"),        script()};
}

// The limit is handed to each program run afresh, not shared among them: with 10 seconds and three
// candidates, a pass may take about 30 seconds.
PowerShellSnapshotSource::PowerShellSnapshotSource(ProbeToolkit &toolkit, std::chrono::milliseconds limit)
    : m_toolkit(toolkit), m_limit(limit)
{
}

// Defined here, where WorkerThread is a complete type, as deleting the thread through its owning
// pointer requires.
PowerShellSnapshotSource::~PowerShellSnapshotSource() = default;

QCoro::Task<std::optional<ProcessOutcome>> PowerShellSnapshotSource::_runPowerShell()
{
    // The programs run one after another, never side by side. The loop keeps its place across each
    // co_await, which works because the list it walks is static.
    for (const QString &program : candidates()) {
        // Started directly with its arguments: the program is found on the
        // search path, and no command shell re-reads the script.
        QCoro::Task<ProcessOutcome> running = m_toolkit.runProgram(program, arguments(), m_limit);
        ProcessOutcome outcome = co_await running;
        // A name that is not installed ends here as not started. Output from a run that was cut
        // short is dropped as well, since a JSON object without its end cannot be parsed.
        if (!outcome.started || outcome.timedOut || outcome.truncated) {
            qCInfo(lcHardware) << program << "gave no snapshot:" << outcome.error;
            continue;
        }
        if (outcome.exitCode != 0) {
            qCInfo(lcHardware) << program << "ended with exit code" << outcome.exitCode;
            continue;
        }
        // Output of nothing but white space, such as a lone line break, counts as none and moves
        // on to the next name. Trimming serves this test only; the caller gets the output as it
        // was printed.
        if (outcome.standardOutput.trimmed().isEmpty())
            continue;
        // The first non-empty output settles the choice, before anything has checked that it is
        // JSON.
        co_return outcome;
    }
    co_return std::nullopt;
}

// Gives nothing in two cases: no program produced output, or the output did not parse. In the
// second case the remaining candidates are not tried.
QCoro::Task<std::optional<QJsonObject>> PowerShellSnapshotSource::fetchSnapshot()
{
    QCoro::Task<std::optional<ProcessOutcome>> running = _runPowerShell();
    const std::optional<ProcessOutcome> outcome = co_await running;
    if (!outcome)
        co_return std::nullopt;
    // Memory and disk sizes arrive in bytes: the script multiplies FreePhysicalMemory, which
    // Windows reports in kilobytes, by 1024, so 2048 becomes 2097152. Properties may be null where
    // a query failed.
    std::optional<QJsonObject> snapshot = parseSnapshotOutput(outcome->standardOutput);
    if (!snapshot)
        qCWarning(lcHardware) << "the snapshot script printed something that is not a JSON object";
    co_return snapshot;
}

QCoro::Task<FallbackFacts> PowerShellSnapshotSource::readFallbackFacts()
{
    // The thread is made on the first call and kept for later ones. No lock guards the test, so
    // calls must come from one thread; there is no suspension between test and assignment, so
    // overlapping tasks there still share one worker.
    if (!m_fallbackThread)
        m_fallbackThread =
            std::make_unique<WorkerThread>(QStringLiteral("quillmark-sysinfo"), std::make_unique<QObject>());
    // The 5000 ms given here are fixed and independent of m_limit, which applies to the PowerShell
    // runs alone.
    QCoro::Task<FallbackFacts> reading =
        sysinfo::readFallbackFactsOn(*m_fallbackThread, std::chrono::milliseconds(5000));
    co_return co_await reading;
}

} // namespace quillmark
