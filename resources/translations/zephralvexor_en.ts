<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_GB">
<context>
    <name>Vostra::Gui::MainWindow</name>
    <message>
        <source>The current experiment is modified.
Do you want to save it before exiting?</source>
        <translation>The current experiment has been modified. Do you want to save it before exiting?</translation>
    </message>
    <message>
        <source>Do you wish to open this experiment : %1, or add its chamber to the current experiment ?)</source>
        <translation>Do you wish to open this experiment : %1, or add its chambers to the current experiment?</translation>
    </message>
</context>
<context>
    <name>Vostra::Gui::Visualization::Dotplots::Dotplot3d</name>
    <message>
        <source>Help Popup for Dotplot3d</source>
        <translation>Navigation:
- Moving: left mouse button
- Rotating: right mouse button
- Zooming: scroll mouse button

Double left click to reset the default view</translation>
    </message>
</context>
<context>
    <name>Vostra::Gui::Dotplot3dWidget</name>
    <message>
        <source>Lines Width</source>
        <translation>Line Width</translation>
    </message>
    <message>
        <source>Points Size</source>
        <translation>Point Size</translation>
    </message>
    <message>
        <source>X Channel Source</source>
        <translation>X Population Axis</translation>
    </message>
    <message>
        <source>Y Channel Source</source>
        <translation>Y Population Axis</translation>
    </message>
    <message>
        <source>Z Channel Source</source>
        <translation>Z Population Axis</translation>
    </message>
</context>
<context>
    <name>Vostra::Gui::CentralScreen</name>
    <message>
        <source>Plots And
Populations</source>
        <translation>Plots &amp;
Populations</translation>
    </message>
    <message>
        <source>Select an experiment to add</source>
        <translation>Select the experiment to add</translation>
    </message>
    <message>
        <source>Select an experiment to load</source>
        <translation>Select the experiment to load</translation>
    </message>
    <message>
        <source>Unable to load experiment</source>
        <translation>Unable to load experiment. 
Please ensure that the input file is not corrupted.</translation>
    </message>
    <message>
        <source>Unable to add experiment</source>
        <translation>This experiment cannot be added</translation>
    </message>
    <message>
        <source>Unable to save experiment</source>
        <translation>Failed to save.
The following error occured while trying to save the experiment:</translation>
    </message>
    <message>
        <source>Unable to apply compensation</source>
        <translation>Spillover compensation cannot be applied because the excitation matrix is not invertible.
Check your monocolor controls.</translation>
    </message>
    <message>
        <source>The current experiment is modified.
Do you want to save it before opening another one?</source>
        <translation>The current experiment has been modified. Do you want to save it before opening a new experiment?</translation>
    </message>
    <message>
        <source>Do you want to compute new thresholds?</source>
        <translation>Do you want to re-compute the automated fluorescence thresholds?
This is recommended after spillover compensation.</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Cumulated droplet index</source>
        <translation>Droplet Index</translation>
    </message>
    <message>
        <source>Scanning parameters not compatible.</source>
        <translation>Warning: the scanning parameters of this experiment are different from the current ones (check exposure times or focus value).&lt;br /&gt;The current parameters will be applied.&lt;br /&gt;Do you wish to continue?</translation>
    </message>
    <message>
        <source>Experiment parameters not compatible.</source>
        <translation> Warning: the experiment parameters of this experiment are different from the current ones (check fluorophore or target names).&lt; br /&gt; The current parameters will be applied.&lt;br /&gt;Do you wish to continue?</translation>
    </message>
    <message>
        <source>Image processing configuration not compatible.</source>
        <translation> Warning: the image analysis parameters of this experiment are different from the current ones (re - analysis is recommended).&lt; br /&gt; The current configuration will be applied.&lt;br /&gt;Do you wish to continue?</translation>
    </message>
    <message>
        <source>Compensations are not the same.</source>
        <translation>Warning: the spillover compensation values of this experiment are different from the current ones.&lt;br /&gt;The current values will be applied.&lt;br /&gt;Do you wish to continue?</translation>
    </message>
</context>
<context>
    <name>Vostra::Gui::ExperimentNameWidget</name>
    <message>
        <source>Compensation is applied</source>
        <translation>Spillover compensation is applied</translation>
    </message>
</context>
<context>
    <name>Vostra::Gui::MissingFilesWidget</name>
    <message>
        <source>Select a file to replace %1</source>
        <translation>Access path is not valid! Please select the orginial .zvx file to replace %1</translation>
    </message>
</context>
<context>
    <name>Vostra::Gui::HomePage</name>
    <message>
        <source>GETTING STARTED</source>
        <translation>GET STARTED</translation>
    </message>
</context>
<context>
    <name>Vostra::Gui::SignaturePage</name>
    <message>
        <source>Electronic Signature Status:</source>
        <translation>Electronic Signature Status:</translation>
    </message>
    <message>
        <source>User: </source>
        <translation>User: </translation>
    </message>
    <message>
        <source>Meaning: </source>
        <translation>Meaning: </translation>
    </message>
    <message>
        <source>Meaning: n.a.</source>
        <translation>Meaning: n.a.</translation>
    </message>
    <message>
        <source>Date: </source>
        <translation>Date: </translation>
    </message>
    <message>
        <source>Sample Validity:</source>
        <translation>Sample Validity:</translation>
    </message>
    <message>
        <source>    Perform Electronic Signature    </source>
        <translation>    Perform Electronic Signature    </translation>
    </message>
    <message>
        <source>Meaning of signature:</source>
        <translation>Meaning of signature:</translation>
    </message>
    <message>
        <source>With the electronic signature the user acknowledges full accountability and responsibility for all actions initiated to generate the reported Zephral Digital PCR™ results.</source>
        <translation>With the electronic signature the user acknowledges full accountability and responsibility for all actions initiated to generate the reported Zephral Digital PCR™ results.</translation>
    </message>
    <message>
        <source> sample(s) in the experiment: </source>
        <translation> sample(s) in the experiment: </translation>
    </message>
    <message>
        <source> sample(s) flagged as valid</source>
        <translation> sample(s) flagged as valid</translation>
    </message>
    <message>
        <source> sample(s) flagged as invalid</source>
        <translation> sample(s) flagged as invalid</translation>
    </message>
    <message>
        <source> sample(s) not flagged</source>
        <translation> sample(s) not flagged</translation>
    </message>
    <message>
        <source>Permission Denied.</source>
        <translation>Permission Denied.</translation>
    </message>
    <message>
        <source>No sample present in this experiment.</source>
        <translation>No sample present in this experiment.</translation>
    </message>
    <message>
        <source>All sample(s) must be flagged.</source>
        <translation>All sample(s) must be flagged.</translation>
    </message>
    <message>
        <source>An electronic signature has been recorded</source>
        <translation>An electronic signature has been recorded</translation>
    </message>
    <message>
        <source>No electronic signature has been recorded</source>
        <translation>No electronic signature has been recorded</translation>
    </message>
    <message>
        <source>Sign</source>
        <translation>Sign</translation>
    </message>
    <message>
        <source>Unsign</source>
        <translation>Unsign</translation>
    </message>
</context>
<context>
    <name>Vostra::Gui::SignatureAdaptor</name>
    <message>
        <source>Error: Unable to sign</source>
        <translation>Error: Unable to sign</translation>
    </message>
    <message>
        <source>Error: Unable to unsign.</source>
        <translation>Error: Unable to unsign.</translation>
    </message>
</context>
<context>
    <name>Vostra::Gui::ColorModeWidget</name>
    <message>
        <source>Display positive droplets in their channel&apos;s colour and the others in grey</source>
        <translation>2-color display</translation>
    </message>
    <message>
        <source>Display negative, single positive and multiple positive droplets in four colours</source>
        <translation>4-color display</translation>
    </message>
    <message>
        <source>Display every combination of positive channels in its own colour</source>
        <translation>8-color display</translation>
    </message>
    <message>
        <source>Select a population to reveal its included droplets into the dotplots.</source>
        <translation>Select a population to reveal its included droplets into the dotplots.</translation>
    </message>
</context>
<context>
    <name>Vostra::Gui::CommentWidget</name>
    <message>
        <source>Comment</source>
        <translation>Comments</translation>
    </message>
</context>
<context>
    <name>Vostra::Gui::CompensationChamberSelection</name>
    <message>
        <source>Select the chambers involved in compensation calibration :</source>
        <translation>Select control samples for spillover compensation calibration:</translation>
    </message>
    <message>
        <source>Validate chambers</source>
        <translation>Next</translation>
    </message>
    <message>
        <source>Please select at least one chamber per PTC.</source>
        <translation>Please assign a sample for each positive control type (negative control is optional)</translation>
    </message>
    <message>
        <source>You&apos;re about to perform a duplex compensation, do you want to continue?</source>
        <translation>You&apos;re about to perform an incomplete compensation, do you want to continue?</translation>
    </message>
</context>
<context>
    <name>Vostra::Gui::CompensationWidget2d</name>
    <message>
        <source>Green</source>
        <translation>Teal</translation>
    </message>
    <message>
        <source>NTC</source>
        <translation>Negative</translation>
    </message>
    <message>
        <source>Edited matrix: %1</source>
        <translation>Filename used for edited matrix: %1</translation>
    </message>
    <message>
        <source>Current compensation matrix: %1</source>
        <translation>Filename used for applied matrix: %1</translation>
    </message>
    <message>
        <source>Select a compensation matrix to load</source>
        <translation>Select a spillover compensation file to load</translation>
    </message>
    <message>
        <source>Select a file to save the compensation</source>
        <translation>Name the file to save the current spillover compensation values</translation>
    </message>
    <message>
        <source>Impossible to compute compensation when a matrix is already applied</source>
        <translation>Spillover compensation cannot be computed when a compensation matrix is already applied.
Please perform a compensation RESET first.</translation>
    </message>
    <message>
        <source>Unable to compute compensation</source>
        <translation>Spillover compensation cannot be applied because the excitation matrix is not invertible.
Check your monocolor controls.</translation>
    </message>
    <message>
        <source>Unable to load compensation matrix</source>
        <translation>The spillover compensation file cannot be loaded.
Check that your input file is not corrupted.</translation>
    </message>
    <message>
        <source>Singular matrix entered</source>
        <translation>Spillover compensation cannot be applied because the excitation matrix is not invertible.
Check your coefficient values.</translation>
    </message>
</context>
<context>
    <name>Vostra::Gui::SimpleRosaceWidget</name>
    <message>
        <source>Dotplot Legend:
	Blue: droplet positive only in the blue channel
	Red: droplet positive only in the red channel
	Green: droplet positive only in the green channel
	Cyan: droplet positive in both blue and green channels
	Purple: droplet positive in both blue and red channels
	Yellow: droplet positive in both red and green channels
	Light grey: droplet positive in the three channels
	Dark grey: droplet negative in the three channels.</source>
        <translation>8-Colors Legend:

	Blue: droplet positive only in the Blue channel
	Green: droplet positive only in the Green channel
	Red: droplet positive only in the Red channel
	Cyan: droplet positive in both Blue &amp; Green channels
	Purple: droplet positive in both Blue &amp; Red channels
	Yellow: droplet positive in both Green &amp; Red channels
	Light grey: droplet positive in all 3 channels
	Dark grey: droplet negative in all 3 channels.</translation>
    </message>
</context>
<context>
    <name>Vostra::Gui::ThresholdsWidget</name>
    <message>
        <source>Fluorescence Thresholding</source>
        <translation>Fluorescence Thresholds</translation>
    </message>
    <message>
        <source>Color Mode</source>
        <translation>Color View</translation>
    </message>
</context>
<context>
    <name>Vostra::Gui::PolygonsWidget</name>
    <message>
        <source>Polygon Zoning</source>
        <translation>Polygon Edition</translation>
    </message>
</context>
<context>
    <name>Vostra::Gui::ZoningWidget</name>
    <message>
        <source>PosNeg Thresholds</source>
        <translation>Lines</translation>
    </message>
    <message>
        <source>Common</source>
        <translation>Common for all chambers</translation>
    </message>
    <message>
        <source>Individual</source>
        <translation>Individual per chamber</translation>
    </message>
    <message>
        <source>Zoning strategy</source>
        <translation>Thresholding Mode</translation>
    </message>
    <message>
        <source>Are you sure?</source>
        <translation>Changing the Thresholding Type will erase all your current thresholds/polygons. Do you want to continue?</translation>
    </message>
</context>
<context>
    <name>Vostra::Gui::LinearLogWidget</name>
    <message>
        <source>Select log or linear scale for your graph axis</source>
        <translation>Select log or linear scale for your graph axis</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>Population</source>
        <translation>Population</translation>
    </message>
    <message>
        <source>Linear Scale</source>
        <translation>Linear Scale</translation>
    </message>
    <message>
        <source>Log Scale</source>
        <translation>Log Scale</translation>
    </message>
</context>
<context>
    <name>Vostra::Gui::ViewResultsGraphs</name>
    <message>
        <source>Concentrations Graphs</source>
        <translation>Concentration Graphs</translation>
    </message>
</context>
<context>
    <name>Vostra::Gui::Visualization::Dotplots::PlotSettingsWidget</name>
    <message>
        <source>Channel Source</source>
        <translation>Population Axis</translation>
    </message>
    <message>
        <source>Dot Transparency valiue</source>
        <translation>Dot opacity</translation>
    </message>
    <message>
        <source>Droplet Ordering</source>
        <translation>Droplet ordering</translation>
    </message>
</context>
<context>
    <name>Vostra::Gui::Visualization::Dotplots::ConcentrationPlotBar</name>
    <message>
        <source>C stock (cp/uL - log)</source>
        <translation>C (cp/uL - log)</translation>
    </message>
    <message>
        <source>C stock (cp/uL - linear)</source>
        <translation>C (cp/uL - linear)</translation>
    </message>
</context>
<context>
    <name>Vostra::Gui::Visualization::Rosace</name>
    <message>
        <source>Help Popup for Rosace</source>
        <translation>Left-click on one or multiple Rosace Zone(s) to define or modify a population:

	Blue: droplet positive only in the Blue channel
	Green: droplet positive only in the Green channel
	Red: droplet positive only in the Red channel
	Cyan: droplet positive in both Blue &amp; Green channels
	Purple: droplet positive in both Blue &amp; Red channels
	Yellow: droplet positive in both Green &amp; Red channels
	Light grey: droplet positive in all 3 channels
	Dark grey: droplet negative in all 3 channels.</translation>
    </message>
</context>
<context>
    <name>Vostra::Gui::ChamberDisplay</name>
    <message>
        <source>Dotplot Color mode</source>
        <translation>Color Mode</translation>
    </message>
    <message>
        <source>Exclude displayed population</source>
        <translation>Select for exclusion</translation>
    </message>
</context>
<context>
    <name>Vostra::Gui::Populations::PopulationEditor</name>
    <message>
        <source>What is that?</source>
        <translation>See an example</translation>
    </message>
    <message>
        <source>Are you sure not to define any negative droplet ?</source>
        <translation>Are you sure not to define any negative droplet?
Default negative droplets are all droplets except positive ones; they can be recovered by clicking on Restore Default.</translation>
    </message>
</context>
<context>
    <name>Vostra::Gui::ExportWidget</name>
    <message>
        <source>Experiment Context Data</source>
        <translation>Experiment details (.csv / .xlsx)</translation>
    </message>
    <message>
        <source>Chamber Context Data</source>
        <translation>Chamber details (.csv / .xlsx)</translation>
    </message>
    <message>
        <source>Result Data</source>
        <translation>Results (.csv / .xlsx)</translation>
    </message>
    <message>
        <source>Zoning And Population Data</source>
        <translation>Zoning And Population Data (.csv / .xlsx)</translation>
    </message>
    <message>
        <source>Spillover compensation file</source>
        <translation>Spillover compensation file (.zvm)</translation>
    </message>
    <message>
        <source>QC indicators</source>
        <translation>QC indicators (.csv / .xlsx)</translation>
    </message>
    <message>
        <source>Images</source>
        <translation>Zephral Images (.png)</translation>
    </message>
    <message>
        <source>Plots</source>
        <translation>Dot Plots (.png)</translation>
    </message>
    <message>
        <source>Plots</source>
        <comment>directory name where dot plots are exported</comment>
        <translation>Dot Plots</translation>
    </message>
    <message>
        <source>Configuration File</source>
        <translation>Analysis Configuration File (.yaml)</translation>
    </message>
    <message>
        <source>No compensation applied. Do you wish to continue?</source>
        <translation>Warning: No spillover compensation has been applied.
Do you wish to continue?</translation>
    </message>
    <message>
        <source>An export with the same filename already exist, proceed anyway ?</source>
        <translation>An export with the same filename already exists, do you wish to continue?
Important: please ensure that there is no document currently open from this directory before exporting.</translation>
    </message>
    <message>
        <source>Export done.</source>
        <translation>Export is successfully done!</translation>
    </message>
</context>
<context>
    <name>Vostra::Gui::WidgetWithChamberSelectionWithHeader</name>
    <message>
        <source>Template Name</source>
        <translation>Template Name</translation>
    </message>
    <message numerus="yes">
        <source>%n Chamber(s)</source>
        <translation>
            <numerusform>%n Chamber</numerusform>
            <numerusform>%n Chambers</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>Vostra::Gui::ExperimentalDetailsEditionWidget</name>
    <message>
        <source>FluorophoreID</source>
        <translation>Fluorophore names:</translation>
    </message>
    <message>
        <source>Target ID</source>
        <translation>Target names:</translation>
    </message>
</context>
<context>
    <name>Vostra::Gui::EditDataWidget</name>
    <message>
        <source>This chamber will be removed from this experiment. Do you confirm?</source>
        <translation>This chamber will be removed from the analysis. Do you wish to continue?</translation>
    </message>
</context>
</TS>
